// Foundation costs paid on every request: the MD5 digest, form encoding, the signing text and the
// application's signature against the MD5 of the text it signs.
#include <benchmark/benchmark.h>

#define OPENSSL_SUPPRESS_DEPRECATED // MD5(): OpenSSL's plain one-shot digest, the reference
#include <openssl/md5.h>

#include "Digest.h"
#include "URLEncoding.h"
#include "net/RequestSigning.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <string>

namespace {

// Thirty parameters shaped like a busy order request: Latin and Chinese texts, numbers, an empty value.
nlohmann::json requestParameters()
{
    nlohmann::json parameters = nlohmann::json::object();
    for (int i = 0; i < 30; ++i) {
        const std::string key = (i % 3 == 0 ? "Param" : "param") + std::to_string(i);
        if (i % 5 == 0)
            parameters[key] = i * 1000 + 7;
        else if (i % 5 == 1)
            parameters[key] = "北京市朝阳区 " + std::to_string(i);
        else if (i % 5 == 2)
            parameters[key] = "";
        else
            parameters[key] = "value&with=reserved+chars " + std::to_string(i);
    }
    return parameters;
}

void BM_md5Hex(benchmark::State& state)
{
    const std::string bytes(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(md5Hex(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_md5Hex)->Arg(64)->Arg(1024)->Arg(1 << 20);

void BM_formEncode30Fields(benchmark::State& state)
{
    const auto parameters = requestParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(URLEncoding::formEncode(parameters));
}
BENCHMARK(BM_formEncode30Fields);

void BM_signingText30Fields(benchmark::State& state)
{
    const auto parameters = requestParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(RequestSigning::paramString(parameters));
}
BENCHMARK(BM_signingText30Fields);

constexpr const char* kSecret = "0123456789abcde";
constexpr const char* kTime = "1800000000000";

// The application's signature of thirty fields, and below it the MD5 of the very text it digests:
// the signature should cost little more than its digest.
void BM_signature30Fields(benchmark::State& state)
{
    const auto parameters = requestParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(RequestSigning::sign(parameters, kTime, kSecret));
}
BENCHMARK(BM_signature30Fields);

void BM_md5OfSignedText30Fields(benchmark::State& state)
{
    const std::string text =
        RequestSigning::paramString(requestParameters()) + "&appsecret=" + kSecret + "&ntime=" + kTime;
    for (auto _ : state)
        benchmark::DoNotOptimize(md5Hex(text));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_md5OfSignedText30Fields);

// The CPU seconds this thread has used: a loaded machine lends it fewer of them, not slower ones.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The signature of thirty fields against OpenSSL's plain one-shot MD5 of the very text it digests,
// timed by this thread's CPU in alternating batches in one loop, so that both see the same machine:
// the ratio of their times, against a goal of 1.3.
void BM_signatureAgainstPlainMD5_30Fields(benchmark::State& state)
{
    const auto parameters = requestParameters();
    const std::string text = RequestSigning::paramString(parameters) + "&appsecret=" + kSecret + "&ntime=" + kTime;
    constexpr int kBatch = 64;
    double signing = 0, digesting = 0;
    unsigned char digest[MD5_DIGEST_LENGTH];
    for (auto _ : state) {
        const double start = threadSeconds();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(RequestSigning::sign(parameters, kTime, kSecret));
        const double signedAt = threadSeconds();
        for (int i = 0; i < kBatch; ++i) {
            MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
            benchmark::DoNotOptimize(digest);
        }
        digesting += threadSeconds() - signedAt;
        signing += signedAt - start;
    }
    const double signatures = static_cast<double>(state.iterations()) * kBatch;
    state.counters["sign_us"] = signing / signatures * 1e6;
    state.counters["md5_us"] = digesting / signatures * 1e6;
    state.counters["ratio"] = digesting > 0 ? signing / digesting : 0;
    state.counters["goal_ratio"] = 1.3;
}
BENCHMARK(BM_signatureAgainstPlainMD5_30Fields);

} // namespace

BENCHMARK_MAIN();
