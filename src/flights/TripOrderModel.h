#pragma once

#include "flights/FlightuserModel.h"

#include "common/ModelMapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the server numbers a trip order's state, in `orderstatus` and in the list request's "status".
enum class TripOrderStatus : int64_t { Unpaid = 0, Paid = 1, Refund = 2 };

// A ticket order as the server keeps it. An order that lacks a required value is not built.
struct TripOrderModel {
    bool isSelected = false; // the list's mark in its delete mode; never from the reply
    std::string flightnumber;
    std::string userid;
    std::string orgairport; // departure airport code
    std::string orgflight;  // departure airport name
    std::string mailingaddress;
    std::string orderno; // the ticket supplier's order number
    std::string dstflight;
    int64_t paytype = 0;
    std::string invoice;
    std::string arrivaltime;
    std::string shippingspace;
    std::string flightuserid;
    std::string airline;
    std::string contactphone;
    std::string insurance;
    std::string courier;
    std::optional<std::string> ID; // "id"; none when the order has none
    bool isreimbursement = false;  // an itinerary receipt is mailed
    int64_t orderstatus = 0;       // TripOrderStatus as the server sends it
    std::string isbuyinsurance;
    std::string dstairport;
    Money price;
    std::string departuretime;
    std::string username;
    Money childjjranyouprice;
    Money childprice;
    double creattime = 0;
    std::string date;
    Money jjranyouprice;
    std::string policyid;
    std::string timelong;
    std::vector<FlightuserModel> flightuser;
    std::string arrtime;
    std::string dettime;
    std::string dstcity;
    std::string orgcity;
    std::string iseat;
    Money totalprice;
    std::string policy;
    std::string policyprice;
    std::string productplanid;
    std::string refundticket; // "0" while a refund is under way

    std::optional<TripOrderStatus> status() const;
    // A refund asked for and not yet done.
    bool isRefunding() const { return status() == TripOrderStatus::Refund && refundticket == "0"; }

    static const ModelMapping::FieldTable<TripOrderModel>& fieldTable();
};
