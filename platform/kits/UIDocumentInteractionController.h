#pragma once

#include "UIGeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

// Hands a file to other applications: its Open-In menu is recorded (what was offered, from
// where) and, when the desktop shell installed an opener, the file goes to it. Without an opener
// (tests, headless runs) or when the opener cannot start, no application takes the file.
class UIDocumentInteractionController {
public:
    struct Presentation {
        std::string url;
        std::string path;
        CGRect rect;
        bool animated = false;
    };
    // Answers whether an application took the file.
    using Opener = std::function<bool(const std::string& path)>;

    static std::shared_ptr<UIDocumentInteractionController> interactionControllerWithURL(const std::string& fileURL);
    explicit UIDocumentInteractionController(std::string fileURL);

    const std::string& URL() const { return m_url; }
    void setURL(const std::string& fileURL) { m_url = fileURL; }
    // The file's path, and its name (the last part of the path).
    std::string path() const;
    std::string name() const;

    // Offers the file to the applications that open it (recorded when the file exists); false
    // when the file does not exist or no application takes it.
    bool presentOpenInMenuFromRect(CGRect rect, const std::shared_ptr<UIView>& inView, bool animated);
    void dismissMenuAnimated(bool animated);
    bool isMenuShown() const { return m_menuShown; }

    // The menus offered so far (tests), and the desktop's opener (the shell).
    static const std::vector<Presentation>& presentations();
    static void clearPresentations();
    static void setOpener(Opener opener);

private:
    std::string m_url;
    bool m_menuShown = false;
};
