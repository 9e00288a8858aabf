#pragma once

// The separately started server tried from several addresses of this machine, as strangers and owners
// do: its uploads, codes printed for numbers, and sign-ins.
#include "StoredSandboxTest.h"

#include "AccountStore.h"
#include "SandboxUploads.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

class FairLimitsSandboxTest : public StoredSandboxTest {
protected:
    static constexpr const char* kTriedTooOften = "尝试次数过多，请稍后再试";
    static constexpr const char* kCodeSent = "验证码已发送";

    void SetUp() override
    {
        StoredSandboxTest::SetUp();
        startProgram();
    }

    // The address 127.0.<group>.<n>: one caller of many.
    static std::string address(int group, int n) { return "127.0." + std::to_string(group) + "." + std::to_string(n); }

    // A file sent from `from`, signed in as `caller` when given: the stored path, or the refusal.
    std::string upload(const std::string& from, size_t bytes, const std::optional<Caller>& caller = std::nullopt)
    {
        const httplib::MultipartFormDataItems items = {{"uploadFile", std::string(bytes, 'p'), "a.png", "image/png"}};
        const auto result = clientFrom(from).Post("/travonix/UploadServlet", identityOf(caller), items);
        return result ? result->body : std::string("no reply");
    }
    static bool stored(const std::string& answer) { return answer.rfind("upload/", 0) == 0; }

    // The `nth` (from 1) code the program printed for `target`; empty when it printed no such one.
    std::string printedCode(const std::string& target, int nth)
    {
        std::string pattern;
        for (int i = 1; i < nth; ++i)
            pattern += "verification code for " + target + ": \\d{6}[\\s\\S]*?";
        pattern += "verification code for " + target + ": (\\d{6})";
        const auto found = program->waitFor(std::regex(pattern), 30);
        return found ? (*found)[1].str() : std::string();
    }
    // Every code the program printed for `target` so far, in order.
    std::vector<std::string> printedCodes(const std::string& target) const
    {
        const std::regex pattern("verification code for " + target + ": (\\d{6})");
        const std::string& output = program->output();
        std::vector<std::string> codes;
        for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
            codes.push_back((*it)[1].str());
        return codes;
    }

    // A code to sign in to the account of `role` with the number `phone`, asked for from `from`.
    httplib::Result askCode(const std::string& from, const std::string& phone, const std::string& role = "1")
    {
        return postFrom(from, path("getCheckCode"), {{"phone", phone}, {"type", "2"}, {"role", role}});
    }
    httplib::Result codeSignIn(const std::string& from, const std::string& phone, const std::string& code,
                               const std::string& role = "1")
    {
        return postFrom(from, path("loginByCode"), {{"phone", phone}, {"type", role}, {"code", code}});
    }
    httplib::Result passwordSignIn(const std::string& from, const std::string& phone, const std::string& password,
                                   const std::string& role = "1")
    {
        return postFrom(from, path("loginAccount"), {{"phone", phone}, {"type", role}, {"password", md5Hex(password)}});
    }

    // A traveller registered with the telephone number `phone` from `from`, signed in.
    Caller newTraveller(const std::string& from, const std::string& phone)
    {
        const auto asked = postFrom(from, path("getCheckCode"), {{"phone", phone}, {"type", "1"}, {"role", "1"}});
        EXPECT_TRUE(succeeded(asked)) << phone << ": " << answerOf(asked);
        const auto made = postFrom(from, path("registerAccount"),
                                   {{"phone", phone},
                                    {"type", "1"},
                                    {"code", printedCode(phone, 1)},
                                    {"password", md5Hex("abc12345")},
                                    {"nickname", "旅行者"}});
        EXPECT_TRUE(succeeded(made)) << phone << ": " << answerOf(made);
        const auto signedIn = passwordSignIn(from, phone, "abc12345");
        EXPECT_TRUE(succeeded(signedIn)) << phone << ": " << answerOf(signedIn);
        return sessionOf(signedIn);
    }
};
