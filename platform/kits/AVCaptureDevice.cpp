/*
 * Simulates cameras whose frames are picture files shown in turn, and keeps the focus state that
 * callers set and watch. The scene of paths, caches, devices and access status is one static
 * object with its own mutex, while each device guards its focus fields and observers with m_mutex.
 * frameAtTime picks a path from the time, loads that picture and draws it into a frame, caching
 * both. Focus setters work only between lockForConfiguration and unlockForConfiguration. Neither
 * mutex is recursive, so a method must release its lock before it calls another that takes the
 * same one.
 */
#include "AVCaptureDevice.h"

#include "ImageDrawing.h"
#include "NSLog.h"
#include "UIImage.h"
#include "UIView.h"

#include "internal/CairoBridge.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// What the cameras see; shared by every device, used on the main thread and the frame queue.
struct Scene {
    std::mutex mutex;
    AVAuthorizationStatus status = AVAuthorizationStatus::Authorized;
    std::vector<std::string> paths;
    double secondsPerPicture = 3.0;
    // Finished frames by picture name; the loaded pictures below are kept by file path.
    std::map<std::string, CVPixelBufferRef> frames;
    std::map<std::string, std::shared_ptr<UIImage>> pictures;
    std::vector<std::shared_ptr<AVCaptureDevice>> devices;
    // False until the devices and the default paths are in place. reset clears it to have both
    // built again.
    bool loaded = false;
};

Scene& scene()
{
    // Built on first use, which the language makes thread-safe for a local static.
    static Scene shared;
    return shared;
}

std::vector<std::string> picturesOfFolder(const std::string& folder)
{
    std::vector<std::string> paths;
    // With the error code, a folder that cannot be opened gives an empty list where the
    // constructor would otherwise throw.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (entry.is_regular_file() && (extension == ".png" || extension == ".jpg" || extension == ".jpeg"))
            paths.push_back(entry.path().string());
    }
    // Directory order is unspecified, and the order of the paths decides which picture is seen
    // when.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// $TRAVONIX_CAMERA names a picture or a folder of pictures.
std::vector<std::string> defaultScene()
{
    const char* named = std::getenv("TRAVONIX_CAMERA");
    if (!named || !*named)
        return {};
    if (std::filesystem::is_directory(named))
        return picturesOfFolder(named);
    // A single file is not checked here; one that cannot be read shows up in the log of
    // pictureAtTime.
    return {named};
}

// The caller holds the scene mutex. Later calls return at once, so paths set in the meantime are
// not overwritten by the default scene.
void loadDevicesLocked(Scene& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    // The back camera comes first because defaultDeviceWithMediaType returns the front of this
    // list.
    s.devices = {std::make_shared<AVCaptureDevice>(AVCaptureDevicePosition::Back),
                 std::make_shared<AVCaptureDevice>(AVCaptureDevicePosition::Front)};
    s.paths = defaultScene();
}

// The picture filled (aspect fill) into a 1280 x 720 BGRA frame; a dark grey frame without one.
CVPixelBufferRef frameOfPicture(const std::shared_ptr<UIImage>& picture)
{
    const int width = AVCaptureDevice::kFrameWidth;
    const int height = AVCaptureDevice::kFrameHeight;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.16);
    cairo_paint(cr);
    if (picture)
        ImageDrawing::draw(CGContextFromCairo(cr), *picture, CGRectMake(0, 0, width, height),
                           UIViewContentMode::ScaleAspectFill);
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The frame is packed at width * 4 = 5120 bytes a row, while Cairo's stride may be larger, so
    // the rows are copied one by one.
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) // ARGB32 in memory on a little-endian machine is B, G, R, A
        std::memcpy(bgra.data() + static_cast<size_t>(y) * width * 4, data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(width) * 4);
    cairo_surface_destroy(surface);
    return std::make_shared<CVPixelBuffer>(width, height, std::move(bgra));
}

} // namespace

AVCaptureDevice::AVCaptureDevice(AVCaptureDevicePosition position) : m_position(position) {}

// One status covers every media type, so the argument has no effect.
AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string& mediaType)
{
    (void)mediaType;
    std::lock_guard lock(scene().mutex);
    return scene().status;
}

void AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus status)
{
    std::lock_guard lock(scene().mutex);
    scene().status = status;
}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devicesWithMediaType(const std::string& mediaType)
{
    if (mediaType != AVMediaTypeVideo)
        return {};
    std::lock_guard lock(scene().mutex);
    loadDevicesLocked(scene());
    return scene().devices;
}

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType)
{
    auto devices = devicesWithMediaType(mediaType);
    return devices.empty() ? nullptr : devices.front();
}

void AVCaptureDevice::setScenePictures(std::vector<std::string> paths, double secondsPerPicture)
{
    std::lock_guard lock(scene().mutex);
    // Loads first, because a first load after the assignment below would replace the given paths
    // with the default scene.
    loadDevicesLocked(scene());
    scene().paths = std::move(paths);
    // A duration of zero or less falls back to 3 seconds, which keeps pictureAtTime from dividing
    // by zero.
    scene().secondsPerPicture = secondsPerPicture > 0 ? secondsPerPicture : 3.0;
}

void AVCaptureDevice::setSceneFolder(const std::string& folder, double secondsPerPicture)
{
    setScenePictures(picturesOfFolder(folder), secondsPerPicture);
}

void AVCaptureDevice::reset()
{
    std::lock_guard lock(scene().mutex);
    Scene& s = scene();
    s.status = AVAuthorizationStatus::Authorized;
    s.secondsPerPicture = 3.0;
    s.frames.clear();
    s.pictures.clear();
    // Devices that callers still hold live on with their own focus state, but are no longer in the
    // list.
    s.devices.clear();
    s.loaded = false;
    loadDevicesLocked(s);
}

std::shared_ptr<UIImage> AVCaptureDevice::pictureAtTime(double time)
{
    if (m_position != AVCaptureDevicePosition::Back)
        return nullptr;
    std::lock_guard lock(scene().mutex);
    Scene& s = scene();
    if (s.paths.empty())
        return nullptr;
    // With 3 pictures of 3 seconds each, time 7.5 gives turn 2 and time 10 gives turn 3, which
    // wraps to picture 0. Time -1 gives turn -1; adding count before the second remainder makes
    // that index 2, where a plain % would stay negative.
    const auto turn = static_cast<long long>(std::floor(time / s.secondsPerPicture));
    const auto count = static_cast<long long>(s.paths.size());
    const std::string& path = s.paths[static_cast<size_t>(((turn % count) + count) % count)];
    auto& picture = s.pictures[path];
    // A file that could not be read leaves a null entry, so the next call for it tries again.
    if (!picture) {
        picture = UIImage::imageWithContentsOfFile(path);
        if (!picture)
            NSLog("Camera: cannot read the picture " + path);
    }
    return picture;
}

CVPixelBufferRef AVCaptureDevice::frameAtTime(double time)
{
    if (m_position != AVCaptureDevicePosition::Back)
        return nullptr;
    // Called before the lock below, since pictureAtTime takes the scene mutex itself.
    auto picture = pictureAtTime(time);
    const std::string key = picture ? picture->name() : std::string();
    {
        std::lock_guard lock(scene().mutex);
        if (auto found = scene().frames.find(key); found != scene().frames.end())
            return found->second;
    }
    // Drawn without the lock, so other users of the scene do not wait for it. Two threads may draw
    // the same picture at once; the later one replaces the cached frame, and both results stay
    // valid through their shared pointers.
    auto frame = frameOfPicture(picture);
    std::lock_guard lock(scene().mutex);
    scene().frames[key] = frame;
    return frame;
}

bool AVCaptureDevice::isFocusModeSupported(AVCaptureFocusMode mode) const
{
    // The front camera has fixed focus, so Locked is the one mode it supports.
    return m_position == AVCaptureDevicePosition::Back || mode == AVCaptureFocusMode::Locked;
}

bool AVCaptureDevice::lockForConfiguration(NSError* error)
{
    std::lock_guard lock(m_mutex);
    if (m_refusesLock) {
        if (error)
            *error = NSError::make("AVFoundationErrorDomain", -11852, "Cannot lock the camera for configuration");
        return false;
    }
    // The lock is a plain flag with no owner or count: a second call succeeds as well, and one
    // unlockForConfiguration ends it for every caller.
    m_locked = true;
    return true;
}

void AVCaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(m_mutex);
    m_locked = false;
}

bool AVCaptureDevice::isLockedForConfiguration() const
{
    std::lock_guard lock(m_mutex);
    return m_locked;
}

CGPoint AVCaptureDevice::focusPointOfInterest() const
{
    std::lock_guard lock(m_mutex);
    return m_focusPoint;
}

void AVCaptureDevice::setFocusPointOfInterest(CGPoint point)
{
    std::lock_guard lock(m_mutex);
    // Without the configuration lock the point stays as it was and the request is not counted.
    if (!m_locked) {
        NSProgrammerError("AVCaptureDevice: focus set without lockForConfiguration");
        return;
    }
    m_focusPoint = point;
    // Setting the same point again counts too, so focusRequestCount gives the number of accepted
    // calls and not of changes.
    ++m_focusRequests;
}

AVCaptureFocusMode AVCaptureDevice::focusMode() const
{
    std::lock_guard lock(m_mutex);
    return m_focusMode;
}

void AVCaptureDevice::setFocusMode(AVCaptureFocusMode mode)
{
    std::lock_guard lock(m_mutex);
    if (!m_locked) {
        NSProgrammerError("AVCaptureDevice: focus mode set without lockForConfiguration");
        return;
    }
    m_focusMode = mode;
}

bool AVCaptureDevice::isAdjustingFocus() const
{
    std::lock_guard lock(m_mutex);
    return m_adjustingFocus;
}

float AVCaptureDevice::lensPosition() const
{
    std::lock_guard lock(m_mutex);
    return m_lensPosition;
}

long AVCaptureDevice::focusRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_focusRequests;
}

void AVCaptureDevice::setAutoFocusSystem(AVCaptureAutoFocusSystem system)
{
    std::lock_guard lock(m_mutex);
    m_format.autoFocusSystem = system;
}

void AVCaptureDevice::setRefusesConfigurationLock(bool refuses)
{
    std::lock_guard lock(m_mutex);
    m_refusesLock = refuses;
}

void AVCaptureDevice::setLensPosition(float position)
{
    {
        std::lock_guard lock(m_mutex);
        // An unchanged value returns before notify, so observers hear only real changes.
        if (m_lensPosition == position)
            return;
        m_lensPosition = position;
    }
    // Called once the block above has released m_mutex, because notify takes it again.
    notify("lensPosition", position);
}

void AVCaptureDevice::setAdjustingFocus(bool adjusting)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_adjustingFocus == adjusting)
            return;
        m_adjustingFocus = adjusting;
    }
    notify("adjustingFocus", adjusting ? 1 : 0);
}

long AVCaptureDevice::addObserver(const std::string& keyPath, Observer observer)
{
    std::lock_guard lock(m_mutex);
    // Tokens count up and are not reused, so removing an old one twice cannot hit a newer
    // observer.
    const long token = m_nextObserver++;
    m_observers[token] = {keyPath, std::move(observer)};
    return token;
}

void AVCaptureDevice::removeObserver(long token)
{
    std::lock_guard lock(m_mutex);
    m_observers.erase(token);
}

void AVCaptureDevice::notify(const std::string& keyPath, double value)
{
    // The matching observers are copied under the lock and called after it, so an observer may
    // read the device or remove itself without a deadlock. One removed by another thread after the
    // copy can still get this last call.
    std::vector<Observer> observers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [token, entry] : m_observers)
            if (entry.first == keyPath)
                observers.push_back(entry.second);
    }
    for (const auto& observer : observers)
        observer(keyPath, value);
}
