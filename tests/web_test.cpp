// The page in headless Chromium: the behaviours every backend shares, and
// the page as a browser loads it.
#include "SharedBehaviours.h"
#include "WebDriver.h"

#include <algorithm>

std::unique_ptr<TProgramDriver> MakeProgramDriver()
{
    return std::make_unique<WebDriver>();
}

INSTANTIATE_SHARED_BEHAVIOURS(Web);

namespace {

// Loaded, the page has said nothing on its console and asked for nothing but
// its own files, each of which was there.
TEST(WebPage, LoadsWithNoErrorAndAsksOnlyForItsOwnFiles)
{
    WebDriver page;
    ASSERT_NO_FATAL_FAILURE(page.Start(TProgramKind::Skelmira));
    EXPECT_EQ(page.Errors(), "");
    std::vector<std::string> asked = page.Server().Requests();
    for (const std::string& request : asked)
        EXPECT_EQ(request.substr(request.size() - 3), "200") << request;
    for (const char* file : {"/index.html", "/skelmira.js", "/skelmira.wasm", "/skelmira.css"})
        EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                                [&](const std::string& r) { return r == std::string("GET ") + file + " 200"; }))
            << file;
}

} // namespace
