#pragma once

#include <string>

// A frequent traveller to save, as the form holds it; CommonInfoCore alone writes the server's keys.
struct TravellerRequest {
    std::string name{};
    bool adultTicket = true; // an adult's ticket, else a child's
    std::string cardType{};  // a code of the bundle's certificate list (CommonCardTypes)
    std::string cardNumber{};
    std::string cardName{};
    std::string birthday{}; // "yyyy-MM-dd"
};

// A mailing address to save.
struct AddressRequest {
    std::string recipient{};
    std::string province{};
    std::string city{};
    std::string area{};
    std::string address{};
    std::string zipcode{};
    std::string telephone{};
};
