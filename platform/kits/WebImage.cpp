#include "WebImage.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "WebImageManager.h"
#include "internal/ImageDrawing.h"

#include <map>
#include <tuple>

namespace {

// What each view is loading: a view has no room of its own for it, so it lives here, keyed by
// the view and the slot (image view, or a button's picture or background for a state).
enum class Slot { ImageView, ButtonImage, ButtonBackground };
struct Binding {
    std::weak_ptr<UIView> view;
    std::string url;
    std::shared_ptr<WebImageOperation> operation;
};
using Key = std::tuple<const UIView*, Slot, uint32_t>;

std::map<Key, Binding>& bindings()
{
    static std::map<Key, Binding> table;
    return table;
}

void forgetDeadViews()
{
    std::erase_if(bindings(), [](const auto& entry) { return entry.second.view.expired(); });
}

void cancel(const Key& key)
{
    auto it = bindings().find(key);
    if (it == bindings().end())
        return;
    if (it->second.operation)
        it->second.operation->cancel();
    bindings().erase(it);
}

bool stillWants(const Key& key, const std::string& url)
{
    auto it = bindings().find(key);
    return it != bindings().end() && !it->second.view.expired() && it->second.url == url;
}

using Apply = std::function<void(UIView& view, const std::shared_ptr<UIImage>& image)>;

// Counts a downloaded picture as still on its way while the block that shows it lives, whether that
// block runs or is dropped unrun.
struct ShowingPicture {
    ShowingPicture() { WebImageManager::sharedManager().beginShowing(); }
    ~ShowingPicture() { WebImageManager::sharedManager().endShowing(); }
    ShowingPicture(const ShowingPicture&) = delete;
    ShowingPicture& operator=(const ShowingPicture&) = delete;
};

// A picture downloaded or read from disk for an image view on screen is shown once its copy at the view's size has
// been made on a worker, a frame or so later: the frame that first shows it then only paints it.
// The manager counts as running until it is shown. False when it can be shown now.
bool showWhenScaled(UIView& view, const Key& key, const std::shared_ptr<UIImage>& image, std::function<void()> show)
{
    auto* imageView = std::get<Slot>(key) == Slot::ImageView ? dynamic_cast<UIImageView*>(&view) : nullptr;
    if (!image || !imageView || !imageView->window())
        return false;
    return ImageDrawing::prepareInBackground(
        image, imageView->bounds(), imageView->contentMode(), UIScreen::mainScreen().scale(),
        [show = std::move(show), showing = std::make_shared<ShowingPicture>()] { show(); });
}

void load(const std::shared_ptr<UIView>& view, Slot slot, uint32_t state, const std::string& url,
          const std::shared_ptr<UIImage>& placeholder, const Apply& apply, WebImage::Completion completed)
{
    if (!view)
        return;
    forgetDeadViews();
    const Key key{view.get(), slot, state};
    cancel(key);
    apply(*view, placeholder);
    bindings()[key] = Binding{view, url, nullptr};
    std::weak_ptr<UIView> weakView = view;
    auto answered = std::make_shared<bool>(false);
    auto operation = WebImageManager::sharedManager().downloadImageWithURL(
        url, [weakView, key, url, apply, completed,
              answered](std::shared_ptr<UIImage> image, const std::optional<NSError>& error,
                        WebImageCacheType cacheType, const std::string& imageURL) {
            *answered = true;
            auto target = weakView.lock();
            if (!target || !stillWants(key, url))
                return;
            bindings()[key].operation.reset();
            auto show = [weakView, key, url, apply, completed, image, error, cacheType, imageURL] {
                auto target = weakView.lock();
                if (!target || !stillWants(key, url))
                    return;
                if (image) {
                    apply(*target, image);
                    target->setNeedsLayout();
                }
                if (completed)
                    completed(image, error, cacheType, imageURL);
            };
            if (cacheType == WebImageCacheType::Memory || !showWhenScaled(*target, key, image, show))
                show();
        });
    // A picture in memory has already answered; only a disk read or a download stays to be cancelled.
    if (!*answered && stillWants(key, url))
        bindings()[key].operation = operation;
}

} // namespace

namespace WebImage {

void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, Completion completed)
{
    load(
        imageView, Slot::ImageView, 0, url, placeholder,
        [](UIView& view, const std::shared_ptr<UIImage>& image) { static_cast<UIImageView&>(view).setImage(image); },
        std::move(completed));
}

void setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, uint32_t state,
                     std::shared_ptr<UIImage> placeholder, Completion completed)
{
    load(
        button, Slot::ButtonImage, state, url, placeholder,
        [state](UIView& view, const std::shared_ptr<UIImage>& image) {
            static_cast<UIButton&>(view).setImage(image, state);
        },
        std::move(completed));
}

void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, uint32_t state,
                               std::shared_ptr<UIImage> placeholder, Completion completed)
{
    load(
        button, Slot::ButtonBackground, state, url, placeholder,
        [state](UIView& view, const std::shared_ptr<UIImage>& image) {
            static_cast<UIButton&>(view).setBackgroundImage(image, state);
        },
        std::move(completed));
}

void cancelCurrentImageLoad(const std::shared_ptr<UIImageView>& imageView)
{
    if (imageView)
        cancel({imageView.get(), Slot::ImageView, 0});
}

std::string imageURL(const std::shared_ptr<UIImageView>& imageView)
{
    auto it = bindings().find({imageView.get(), Slot::ImageView, 0});
    return it == bindings().end() || it->second.view.expired() ? std::string() : it->second.url;
}

std::string imageURL(const std::shared_ptr<UIButton>& button, uint32_t state)
{
    auto it = bindings().find({button.get(), Slot::ButtonImage, state});
    return it == bindings().end() || it->second.view.expired() ? std::string() : it->second.url;
}

} // namespace WebImage
