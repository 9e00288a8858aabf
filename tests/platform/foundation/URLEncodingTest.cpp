/*
 * Pins down the exact text that requests are built from: JSON values written as plain text,
 * percent escapes, form bodies, multipart bodies and header fields. Values pass through valueText
 * and percentEscape rules into formEncode's output, and formDecode turns such a form back into
 * strings. Expected outputs are compared byte for byte, so a change in escaping or order shows up
 * here.
 */
#include <gtest/gtest.h>

#include "NSURLSession.h"

#include <set>

TEST(URLEncodingTest, ValueTextWritesEachKindOfValue)
{
    // The largest uint64_t fits neither a signed 64-bit integer nor a double exactly, so it must
    // be written as unsigned. Whole doubles lose their fraction, booleans become 1 and 0, and null
    // reads the same as an empty string.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {"北京 & co", "北京 & co"},
        {5, "5"},
        {-12, "-12"},
        {uint64_t{18446744073709551615u}, "18446744073709551615"},
        {5.0, "5"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-0.75, "-0.75"},
        {true, "1"},
        {false, "0"},
        {nullptr, ""},
        {"", ""},
        {nlohmann::json::array({1, "a"}), "[1,\"a\"]"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(URLEncoding::valueText(value), text) << value.dump();
}

TEST(URLEncodingTest, PercentEscapeKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(URLEncoding::percentEscape("Az09-._~"), "Az09-._~");
    // A space becomes %20 and a plus becomes %2B, so a decoder that reads + as a space still gets
    // the right text.
    EXPECT_EQ(URLEncoding::percentEscape("a b&c=d+e/f?%"), "a%20b%26c%3Dd%2Be%2Ff%3F%25");
    EXPECT_EQ(URLEncoding::percentEscape("中"), "%E4%B8%AD");
    // Lower-case hex is accepted. %zz has no hex digits and %4 ends too early, so both are copied
    // through.
    EXPECT_EQ(URLEncoding::percentUnescape("%E4%B8%AD%2b%zz%4"),
              "中+%zz%4"); // stray escapes stay as they are
}

TEST(URLEncodingTest, FormEncodeAndDecodeRoundTrip)
{
    const nlohmann::json parameters = {{"name", "张三 & 李四"}, {"sum", "1+1=2"},  {"count", 3},
                                       {"empty", ""},           {"none", nullptr}, {"flag", true}};
    const std::string form = URLEncoding::formEncode(parameters);
    // Fields come out sorted by key, because nlohmann::json keeps object keys in order; the order
    // they were written in above is lost.
    EXPECT_EQ(form, "count=3&empty=&flag=1&name=%E5%BC%A0%E4%B8%89%20%26%20%E6%9D%8E%E5%9B%9B&none=&sum=1%2B1%3D2");
    // The types do not come back: 3 returns as "3", true as "1" and null as "".
    EXPECT_EQ(
        URLEncoding::formDecode(form),
        (nlohmann::json{
            {"count", "3"}, {"empty", ""}, {"flag", "1"}, {"name", "张三 & 李四"}, {"none", ""}, {"sum", "1+1=2"}}));
    EXPECT_EQ(URLEncoding::formEncode(nlohmann::json::object()), "");
    // Splitting comes before unescaping, so %3D yields a value of "=". The empty piece between the
    // two ampersands is skipped, and a name without = gets an empty value.
    EXPECT_EQ(URLEncoding::formDecode("a=x+y&&b&c=%3D"), (nlohmann::json{{"a", "x y"}, {"b", ""}, {"c", "="}}));
}

TEST(MultipartFormDataTest, PartsUseCRLFAndARandomBoundary)
{
    MultipartFormData form;
    // The quote must be escaped as %22, or it would end the quoted name in the part's header.
    form.appendField("na\"me", "v");
    form.appendFile("f", "a.txt", "text/plain", "bytes");
    const std::string b = form.boundary();
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + b);
    EXPECT_EQ(form.body(), "--" + b + "\r\nContent-Disposition: form-data; name=\"na%22me\"\r\n\r\nv\r\n" + "--" + b +
                               "\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.txt\"\r\n" +
                               "Content-Type: text/plain\r\n\r\nbytes\r\n--" + b + "--\r\n");
    // A set drops duplicates, so 20 entries mean that no boundary came up twice.
    std::set<std::string> boundaries;
    for (int i = 0; i < 20; ++i)
        boundaries.insert(MultipartFormData().boundary());
    EXPECT_EQ(boundaries.size(), 20u);
}

TEST(URLRequestTest, HeadersKeepTheirOrderAndMatchWithoutCase)
{
    NSURLRequest request;
    request.setValue("1", "X-First");
    request.setValue("2", "x-second");
    // Replaces the value of X-First in place: the first spelling and position are kept, and no
    // second entry is added.
    request.setValue("3", "x-FIRST");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{{"X-First", "3"}, {"x-second", "2"}}));
    EXPECT_EQ(request.valueForHTTPHeaderField("X-SECOND"), "2");
    EXPECT_FALSE(request.valueForHTTPHeaderField("x-third"));
    EXPECT_EQ(request.timeoutInterval, 60.0);
}
