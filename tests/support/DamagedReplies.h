/*
 * Builds a fixed table of malformed or failing HTTP replies for a stub server to send. Each entry
 * holds the raw bytes, the message expected on screen and what happens to the connection
 * afterwards. The entries are put together by two small functions, one of which lets the stated
 * length differ from the real one.
 */
#pragma once

#include "RawHTTPStub.h"

#include <string>
#include <vector>

// Replies that arrived but cannot be read, byte for byte as a broken server or proxy sends them,
// with the text a person is then shown by a service that has no bad-reply text of its own.
struct DamagedReply {
    const char* name;
    std::string bytes; // the whole reply
    std::string seen;
    RawHTTPStub::Then then = RawHTTPStub::Then::Keep;

    RawHTTPStub::Answer answer() const { return RawHTTPStub::Answer{bytes, then, ""}; }

    static constexpr const char* kDamagedText = "服务器返回的数据格式不正确";

    // The 500 whose envelope has a readable resultMsg is the one case that expects the service's
    // own words; the others expect kDamagedText.
    static std::vector<DamagedReply> all()
    {
        // Used for the two replies whose status line cannot be read as HTTP; the others keep the
        // default.
        const auto close = RawHTTPStub::Then::Close;
        const std::string json = "Content-Type: application/json\r\n";
        const std::string failed = "500 Internal Server Error";
        return {
            {"JSON cut short", reply("200 OK", R"({"resultCode":"0","msg":[1,)", json), kDamagedText},
            {"an HTML page", reply("200 OK", "<html><body>502 Bad Gateway</body></html>"), kDamagedText},
            {"an envelope of the wrong kinds", reply("200 OK", R"({"resultCode":{"a":1},"resultMsg":["x"]})", json),
             kDamagedText},
            {"a 200 with an empty body", reply("200 OK", "", json), kDamagedText},
            {"a body that is not UTF-8", reply("200 OK", "{\"resultCode\":\"0\",\"msg\":\"\xff\xfe\"}", json),
             kDamagedText},
            {"a 500 with a page", reply(failed, "<h1>Internal Server Error</h1>"), kDamagedText},
            {"a 500 with the service's text", reply(failed, R"({"resultCode":"17","resultMsg":"系统维护中"})", json),
             "系统维护中"},
            {"a 500 with a success envelope", reply(failed, R"({"resultCode":"0"})", json), kDamagedText},
            {"a 503 with no body", reply("503 Service Unavailable", ""), kDamagedText},
            {"a redirect to another server", reply("302 Found", "", "Location: http://127.0.0.1:9/travonix\r\n"),
             kDamagedText},
            {"a status line of another protocol", "SSH-2.0-OpenSSH_9.2\r\n\r\n", kDamagedText, close},
            {"a garbled status", reply("2x0 OK", R"({"resultCode":"0"})", json), kDamagedText, close},
            {"a body that claims gzip", reply("200 OK", R"({"resultCode":"0"})", json + "Content-Encoding: gzip\r\n"),
             kDamagedText},
            {"a body longer than it said", head("200 OK", json, 5) + R"({"resultCode":"0"})", kDamagedText},
        };
    }

private:
    // The length comes from the caller so that it can be false: the last case states 5 for an
    // 18-byte body, so a client that trusts it reads only {"res.
    static std::string head(const std::string& status, const std::string& fields, size_t length)
    {
        return "HTTP/1.1 " + status + "\r\n" + fields + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
    }
    // States the true length, in bytes and not characters.
    static std::string reply(const std::string& status, const std::string& body, const std::string& fields = "")
    {
        return head(status, fields, body.size()) + body;
    }
};
