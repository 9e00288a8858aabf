#pragma once

#include "NSDateFormatter.h"
#include "UIGeometry.h"
#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIAlertAction;
class UIColor;
class UIFont;
class UIImage;
class UIView;
class UIViewController;

// Stateless helpers every subsystem uses: dates, server picture and file addresses, local file paths,
// blank-text tests, the input validators, and the device's addresses.
class NXCommon {
public:
    // Identifiers and dates (dates are seconds since 1970; "now" is the main run loop's clock).
    static std::string GUID();
    static std::optional<NSTimeInterval> stringToDate(const std::string& text, const std::string& format);
    static std::string dateToString(NSTimeInterval date, const std::string& format);
    // The server keeps calendar days (birthdays, activity days) as the instant of their midnight in
    // China time; reading and writing them in that zone gives the same day wherever the device is.
    static std::optional<NSTimeInterval> serverStringToDate(const std::string& text, const std::string& format);
    static std::string serverDateToString(NSTimeInterval date, const std::string& format);
    static double timeIntervalBetween(NSTimeInterval first, NSTimeInterval second);
    // The calendar day before (`before` true) or after a "yyyy-MM-dd" date (text after a blank ignored).
    static std::optional<std::string> addOrSubtractOneDayWithDateStr(const std::string& text, bool before);
    static std::optional<std::string> getWeekWithDateStr(const std::string& text);
    // The date of the first run of 13 digits in the text, read as milliseconds since 1970.
    static std::optional<NSTimeInterval> getDate(const std::string& text);
    static std::string getCurrentTime();
    static std::string showTimeString(const std::string& text);
    static std::string timeQuantum(int hour);
    static std::string createTimestamp();
    static std::string parseParamDate(NSTimeInterval date);

    // Server addresses.
    static std::optional<std::string> qiniuImageDownloadpathWithKey(const std::optional<std::string>& key);

    // Local files.
    enum class SearchPathDirectory { Documents, Caches, Library, Temporary };
    enum class UserFileType { Image = 0, Audio = 1, Video = 2 };
    static std::string systemDocumentFolder();
    static std::string relativePathToAbsolutePath(const std::string& relativePath);
    static std::string filePath(const std::string& name, const std::string& extension, SearchPathDirectory directory);
    // "<Documents>/Files/<user id>/<kind>", made when missing. Nothing for a user id that is not a
    // plain folder name (empty, ".", "..", or holding "/" or a zero byte), so it cannot leave "Files".
    static std::optional<std::string> getUserPathWithUserid(const std::string& userId, UserFileType fileType);
    static bool isExistFile(const std::string& path);
    // Writes the picture as JPEG (quality 0.2) into the user's image folder and answers the path
    // (written or not); nothing when the user id or the name is not a plain file name.
    static std::optional<std::string> saveImage(const std::shared_ptr<UIImage>& picture, const std::string& imageName,
                                                const std::string& userId);

    // Pictures.
    static std::shared_ptr<UIImage> scale(const std::shared_ptr<UIImage>& picture, CGSize size,
                                          double compressionQuality);
    static std::shared_ptr<UIImage> ImageWithColor(const UIColor& color, CGRect frame);
    // Blurs on a background queue and hands the new picture to `resultHandler` on the main queue.
    static void GaussianBlur(const std::shared_ptr<UIImage>& picture, double inputRadius,
                             std::function<void(std::shared_ptr<UIImage>)> resultHandler);

    // Texts and objects. The size a text takes in a font within a size limit (not rounded).
    static CGSize sizeOfText(const std::string& text, const UIFont& font, CGSize constrainSize);
    static bool isBlankString(const nlohmann::json& value); // null, blank text, "(null)", "<null>"
    static bool isBlankString(const std::string& text);
    static bool isBlankString(const std::optional<std::string>& text);
    static bool isBlankString(const char* text);
    static std::string getChineseSpelling(const std::string& text);
    static bool isPureInt(const std::string& text);
    // The fields of a record as a dictionary (an absent value becomes an empty text).
    template <class T>
    static nlohmann::json dictionaryWithModel(const T* model, const ModelMapping::FieldTable<T>& table)
    {
        if (!model)
            return nullptr;
        nlohmann::json values = nlohmann::json::object();
        for (const auto& field : table.fields()) {
            nlohmann::json value = field.get(*model);
            values[field.name] = value.is_null() ? nlohmann::json("") : std::move(value);
        }
        return values;
    }

    // Screens. The login gate: true when a user is signed in; otherwise presents the login screen
    // (in a navigation controller) from the view's controller and answers false at once.
    static bool loginStateHandlingWithView(const std::shared_ptr<UIView>& view);
    // The first controller found as the next responder of the view's superview, its superview, ...
    static std::shared_ptr<UIViewController> viewControllerOfView(const std::shared_ptr<UIView>& view);
    // The platform's alert with one button calling `handler`, presented animated by `controller`;
    // a missing title is "温馨提示", a missing message empty, a missing button title "确定".
    static void showSystemAlertViewWithController(const std::shared_ptr<UIViewController>& controller,
                                                  const std::optional<std::string>& alertTitle,
                                                  const std::optional<std::string>& message,
                                                  const std::optional<std::string>& actionTitle,
                                                  std::function<void(UIAlertAction* action)> handler);

    // Validators: whole-text checks of form input; an empty text is always refused.
    static bool checkTelephone(const std::string& text);
    static bool checkStaicPhoneNum(const std::string& text);
    static bool isValidateEmail(const std::string& text);
    static bool checkPassWord(const std::string& text);
    static bool checkUserNickname(const std::string& text);
    static bool checkUerRealName(const std::string& text);
    static bool checkCompanyName(const std::string& text);
    static bool checkCompanyCreditCardNum(const std::string& text);
    static bool checkGuideCardNum(const std::string& text);
    // A resident identity card number: eighteen characters whose birth date is a real day not
    // after today ("yyyy-MM-dd"; the application's clock when not given) and whose last
    // character is the national check digit (a lowercase x taken as X).
    static bool checkidentityCardNum(const std::string& text);
    static bool checkidentityCardNum(const std::string& text, const std::string& today);
    static bool checkPassPortNum(const std::string& text);
    static bool checkHongKongorMacauPassPortNum(const std::string& text);
    static bool checkTaiWanPassPortNum(const std::string& text);
    static bool checkOfficerCard(const std::string& text);
    static bool checkSoldierCardNum(const std::string& text);
    static bool checkDetailAddress(const std::string& text);

    // Device: the IPv4 address of "en0"; the public address and city from a lookup page (blocking).
    static std::optional<std::string> ipAddress();
    static std::string publicIpAddress();
    static std::optional<std::string> locationCity();
    // One value of the lookup page's JSON object (from its first "{" to its last "}").
    static std::optional<std::string> valueFromLookupPage(const std::string& page, const std::string& key);
};
