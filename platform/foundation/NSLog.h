#pragma once

#include <functional>
#include <string>

// The platform's one log: a line on standard error with the time, as the phone's console shows it.
void NSLog(const std::string& message);

// A programmer error the platform detects (an inconsistent table update, pushing a controller
// twice, an object without a shared owner). The application logs it and goes on; tests install a
// handler that fails the running test.
void NSProgrammerError(const std::string& message);
using NSProgrammerErrorHandler = std::function<void(const std::string& message)>;
// Installs `handler` (nullptr: log only) and returns the previous one.
NSProgrammerErrorHandler NSSetProgrammerErrorHandler(NSProgrammerErrorHandler handler);
