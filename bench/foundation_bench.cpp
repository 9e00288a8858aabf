// Foundation costs paid on every request: the MD5 digest, form encoding and the signing text.
#include <benchmark/benchmark.h>

#include "Digest.h"
#include "TextUtils.h"
#include "URLEncoding.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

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

std::string signingText(const nlohmann::json& parameters)
{
    std::vector<std::string> keys;
    for (const auto& item : parameters.items())
        keys.push_back(item.key());
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return TextUtils::utf16Compare(a, b) < 0; });
    std::string text;
    for (const auto& key : keys) {
        const std::string value = URLEncoding::valueText(parameters[key]);
        if (value.empty())
            continue;
        if (!text.empty())
            text += '&';
        text += key + "=" + value;
    }
    return text;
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
        benchmark::DoNotOptimize(signingText(parameters));
}
BENCHMARK(BM_signingText30Fields);

void BM_signature30Fields(benchmark::State& state)
{
    const auto parameters = requestParameters();
    for (auto _ : state)
        benchmark::DoNotOptimize(md5Hex(signingText(parameters) + "&appsecret=0123456789abcde&ntime=1800000000000"));
}
BENCHMARK(BM_signature30Fields);

} // namespace

BENCHMARK_MAIN();
