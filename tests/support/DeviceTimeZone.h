#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// The device's time zone ("Asia/Shanghai", "UTC") for the life of the object; the one before it
// comes back afterwards.
class DeviceTimeZone {
public:
    explicit DeviceTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~DeviceTimeZone()
    {
        if (m_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_old.c_str(), 1);
        tzset();
    }
    DeviceTimeZone(const DeviceTimeZone&) = delete;
    DeviceTimeZone& operator=(const DeviceTimeZone&) = delete;

private:
    std::string m_old;
};
