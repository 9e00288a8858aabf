#pragma once

// The kinds the account calls are asked with; the services alone write them as the server's texts.

// The social accounts a person signs in with or ties to their account.
enum class SocialPlatform { WeChat, QQ, Weibo };

// Whom a verification code is for: a number or address no account holds yet (signing up, binding a
// first or a new one), or one an account holds (signing in, a new password, proving the bound one).
enum class CodePurpose { Unregistered, Registered };

enum class Gender { Male, Female };
