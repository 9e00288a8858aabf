/*
 * Turns a file URL into a local path, checks that the file exists, records the offer and passes
 * the path to the installed opener. The records and the opener are shared by all controllers and
 * outlive them, while the URL and the menu flag belong to each one. The opener's answer becomes
 * both the return value and the menu flag.
 */
#include "UIDocumentInteractionController.h"

#include "NSFileManager.h"
#include "URLEncoding.h"

#include <filesystem>

namespace {

std::vector<UIDocumentInteractionController::Presentation>& records()
{
    static std::vector<UIDocumentInteractionController::Presentation> list;
    return list;
}

UIDocumentInteractionController::Opener& opener()
{
    static UIDocumentInteractionController::Opener installed;
    return installed;
}

} // namespace

std::shared_ptr<UIDocumentInteractionController>
UIDocumentInteractionController::interactionControllerWithURL(const std::string& fileURL)
{
    return std::make_shared<UIDocumentInteractionController>(fileURL);
}

UIDocumentInteractionController::UIDocumentInteractionController(std::string fileURL) : m_url(std::move(fileURL)) {}

std::string UIDocumentInteractionController::path() const
{
    std::string p = m_url;
    if (p.rfind("file://", 0) == 0)
        p = URLEncoding::percentUnescape(p.substr(7));
    return p;
}

std::string UIDocumentInteractionController::name() const
{
    return std::filesystem::path(path()).filename().string();
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect(CGRect rect, const std::shared_ptr<UIView>& inView,
                                                                bool animated)
{
    (void)inView;
    const std::string file = path();
    if (file.empty() || !NSFileManager::defaultManager().fileExistsAtPath(file))
        return false;
    // Recorded before the opener is asked, so an offer that no application takes is still listed.
    records().push_back({m_url, file, rect, animated});
    m_menuShown = opener() && opener()(file);
    return m_menuShown;
}

void UIDocumentInteractionController::dismissMenuAnimated(bool animated)
{
    (void)animated;
    m_menuShown = false;
}

const std::vector<UIDocumentInteractionController::Presentation>& UIDocumentInteractionController::presentations()
{
    return records();
}

void UIDocumentInteractionController::clearPresentations()
{
    records().clear();
}

void UIDocumentInteractionController::setOpener(Opener desktopOpener)
{
    opener() = std::move(desktopOpener);
}
