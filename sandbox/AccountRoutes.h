#pragma once

class SandboxServer;

// The accounts' endpoints: sign-in by telephone, e-mail, SMS code and social identity, registration of
// travellers, tour guides and companies, verification codes by SMS and e-mail, password reset, and
// binding of social accounts. Sample accounts come from data/accounts/accounts.json.
void registerAccountRoutes(SandboxServer& server);

// How long a verification code stays valid, in seconds (300 unless a test shortens it).
void setVerificationCodeLifetime(double seconds);
