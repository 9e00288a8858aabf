// A renderer's answers are matched to what was asked by the id each request carries: an answer
// sent twice, or under an id never asked, is dropped and never taken for a later request's.
#include "PageAnswers.h"
#include "StandInRenderer.h"

#include "internal/web/WebPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A Size answer of `width` x `height` points, as printf escapes, under `id` (escapes or "$id").
std::string sizeAnswer(const std::string& id, const std::string& width, const std::string& height)
{
    return "printf \"\\025\\000\\000\\000\\101" + id + width + height + "\" >&3\n";
}

const std::string kTen = "\\000\\000\\000\\000\\000\\000\\044\\100";
const std::string k320 = "\\000\\000\\000\\000\\000\\000\\164\\100";
const std::string k480 = "\\000\\000\\000\\000\\000\\000\\176\\100";

TEST(RendererAnswerTest, AnAnswerUnderAnIdNoLongerOpenIsNeverTakenForTheNextRequests)
{
    struct Case {
        const char* what;
        std::string stray; // sent after the load's answer, before the layout is read
    };
    const std::vector<Case> cases = {
        {"the load's answer again", sizeAnswer("$id", kTen, kTen)},
        {"an answer under an id never asked", sizeAnswer("\\377\\377\\377\\177", kTen, kTen)},
    };
    for (const Case& c : cases) {
        std::shared_ptr<WebPage> page;
        {
            StandInRenderer renderer("next\n" + sizeAnswer("$id", kTen, kTen) + c.stray + "next\n" +
                                     sizeAnswer("$id", k320, k480));
            page = WebPage::create("<p>x</p>", "http://a.example/");
            page->layout(320, 480);
        }
        ASSERT_TRUE(PageAnswers::settle(page)) << c.what;
        EXPECT_FALSE(page->failed()) << c.what;
        EXPECT_FALSE(page->showsText()) << c.what;
        EXPECT_EQ(page->contentSize().width, 320) << c.what;
        EXPECT_EQ(page->contentSize().height, 480) << c.what;
    }
}

} // namespace
