#pragma once

// Registers the account screens that other subsystems open by class name ("LoginViewController"),
// so that they need not include them. Called once at launch.
void registerAccountsScreens();
