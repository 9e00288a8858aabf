#pragma once

#include "WebImageManager.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UIImage;
class UIImageView;

// The remote image loader's calls on image views and buttons. The placeholder shows at once and
// stays when the picture cannot be had; a picture that arrives replaces it, unless the view was
// given another URL meanwhile (a reused cell). The completion runs after the view is updated.
namespace WebImage {

using Completion = WebImageManager::Completion;

void setImageWithURL(const std::shared_ptr<UIImageView>& imageView, const std::string& url,
                     std::shared_ptr<UIImage> placeholder = nullptr, Completion completed = nullptr);
// The button's picture for `state`.
void setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, uint32_t state,
                     std::shared_ptr<UIImage> placeholder = nullptr, Completion completed = nullptr);
void setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, uint32_t state,
                               std::shared_ptr<UIImage> placeholder = nullptr, Completion completed = nullptr);

void cancelCurrentImageLoad(const std::shared_ptr<UIImageView>& imageView);
// The URL the view was last given ("" when none).
std::string imageURL(const std::shared_ptr<UIImageView>& imageView);
std::string imageURL(const std::shared_ptr<UIButton>& button, uint32_t state);

} // namespace WebImage
