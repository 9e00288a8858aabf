// The travellers module: each user's frequent travellers and mailing addresses, kept across requests,
// with add, edit and delete by their owners only. An empty list is answered "600". Sample records come from
// data/travellers/common.json.
#include "AccountStore.h"
#include "CommonInfoStore.h"
#include "SandboxLimits.h"
#include "SandboxServer.h"
#include "SandboxState.h"
#include "SandboxStoredTexts.h"
#include "SandboxText.h"
#include "SandboxValidation.h"
#include "TravellerLookup.h"

#include <algorithm>
#include <list>
#include <map>
#include <string>

namespace {

using nlohmann::json;

CommonInfoStore& commonInfo(SandboxState& state)
{
    return state.store<CommonInfoStore>();
}

// Handlers that may write ask the live account store; the reader handlers have only a view and use
// the overload below, which asks for the committed user. Both test isSignedIn first, so the lookup
// is skipped for an id that fails it.
bool knownUser(SandboxState& state, const std::string& userId)
{
    return isSignedIn(userId) && state.store<AccountStore>().account(userId);
}

bool knownUser(const SandboxReadView& view, const std::string& userId)
{
    return isSignedIn(userId) && AccountStore::committedUser(view, userId);
}

// The user's travellers or addresses as committed, newest first.
json listOf(const SandboxReadView& view, bool travellers, const std::string& userId)
{
    json found = json::array();
    view.rowsOf(CommonInfoStore::kStoreName, travellers ? "travellers" : "addresses", userId,
                [&](const std::string& key, const json& body) {
                    CommonInfoStore::checkRecord(key, body);
                    found.push_back(body);
                });
    // The rows are gathered oldest first, so the reversal puts the newest at the top.
    std::reverse(found.begin(), found.end());
    return found;
}

SandboxReply listReply(json records, const char* emptyText)
{
    if (records.empty())
        return SandboxReply::failure("600", emptyText);
    return SandboxReply::ok(std::move(records), "查询成功");
}

// The traveller fields a form sends; the refusal text, or nothing when they hold.
std::optional<std::string> travellerRefusal(const SandboxRequest& request, SandboxState& state)
{
    // An empty name gets this far because the text check in front of the handler passes over empty
    // fields and leaves requiring them to this function.
    if (request.param("name").find_first_not_of(' ') == std::string::npos)
        return "姓名不能为空";
    if (request.param("cardno").empty() || request.param("cardtype").empty())
        return "证件信息不完整";
    const std::string usertype = request.param("usertype");
    // The type matters beyond the form: tripOrderPrice charges the adult fare for "1" and treats
    // other values as a child.
    if (usertype != "0" && usertype != "1")
        return "乘客类型有误";
    // The certificate's name is optional text and is not compared with cardtype, which alone
    // decides how the number is checked.
    const std::string cardName = request.param("cardname");
    if (!cardName.empty() && !SandboxValidation::isKeptText(cardName, SandboxValidation::kMostNameCharacters))
        return "证件类型有误";
    // An unknown cardtype arrives as an empty optional and is refused there. The state's clock
    // supplies today, so a birth date after the sandbox's current day is refused.
    return SandboxValidation::personRefusal(request.param("name"),
                                            SandboxValidation::travellerCertificate(request.param("cardtype")),
                                            request.param("cardno"), request.param("birthday"), state.clock().today());
}

// The address fields a form sends; the refusal text, or nothing when they hold.
std::optional<std::string> addressRefusal(const SandboxRequest& request)
{
    using SandboxValidation::isKeptText;
    // Required fields come first, so a missing one is reported as incomplete, not as badly formed.
    // City, area and zipcode may be empty.
    if (request.param("recipientsName").empty() || request.param("address").empty() ||
        request.param("province").empty())
        return "地址信息不完整";
    if (!sandboxIsMobile(request.param("telephone")))
        return "手机号格式不正确";
    if (!isKeptText(request.param("recipientsName"), SandboxValidation::kMostNameCharacters))
        return "姓名格式不正确";
    if (!isKeptText(request.param("address"), SandboxValidation::kMostAddressCharacters))
        return "地址格式不正确";
    // isKeptText refuses an empty text, so the optional parts are tested only when they hold
    // something.
    for (const char* key : {"province", "city", "area", "zipcode"}) {
        const std::string part = request.param(key);
        if (!part.empty() && !isKeptText(part, SandboxValidation::kMostPlaceCharacters))
            return "地址格式不正确";
    }
    return std::nullopt;
}

// Adding and editing share this list. All six fields are overwritten, so an edit is a full
// replacement: a cardname left out becomes empty. The record's id, owner and addtime are not
// touched.
void takeTravellerFields(const SandboxRequest& request, json& record)
{
    for (const char* key : {"name", "usertype", "cardtype", "cardno", "cardname", "birthday"})
        record[key] = request.param(key);
}

SandboxReply getCommonInfoTourist(const SandboxRequest& request, const SandboxReadView& view)
{
    // This call names the parameter "userid", while the other handlers that read the user from a
    // parameter use "userId".
    const std::string userId = request.param("userid");
    if (!knownUser(view, userId))
        return SandboxReply::notSignedIn();
    return listReply(listOf(view, true, userId), "暂无常用用户");
}

SandboxReply addCommonInfoTourist(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!knownUser(state, userId))
        return SandboxReply::notSignedIn();
    if (auto refusal = travellerRefusal(request, state))
        return SandboxReply::failure("1", *refusal);
    // With >= a user can hold exactly kMostRecordsPerUser travellers; > would let in one more.
    if (commonInfo(state).countOf(true, userId) >= SandboxLimits::kMostRecordsPerUser)
        return SandboxReply::failure("1", SandboxLimits::kTooManyRecordsText);
    json record = {{"userid", userId}, {"addtime", commonInfo(state).nowMillis()}};
    takeTravellerFields(request, record);
    // The record is moved into the store, so the reply reads the id from the stored record that
    // add returns.
    const json& added = commonInfo(state).add(true, std::move(record));
    return SandboxReply::ok(added["id"], "添加成功");
}

SandboxReply editCommonInfoTourist(const SandboxRequest& request, SandboxState& state)
{
    // The lookup takes the owner as well as the id, so another user's traveller is answered like
    // an unknown one. It comes before the field checks, so a wrong id is reported first.
    json* record = commonInfo(state).find(true, request.param("Id"), request.userId);
    if (!record)
        return SandboxReply::failure("1", "该常用用户不存在");
    if (auto refusal = travellerRefusal(request, state))
        return SandboxReply::failure("1", *refusal);
    // The pointer leads into the store, so this changes the kept record in place; it must follow
    // the checks, or a refused edit would leave its values behind.
    takeTravellerFields(request, *record);
    return SandboxReply::ok(nullptr, "修改成功");
}

SandboxReply deleteCommonInfoTourist(const SandboxRequest& request, SandboxState& state)
{
    // Removal also matches the owner, and a false result covers both an unknown id and someone
    // else's record.
    if (!commonInfo(state).remove(true, request.param("id"), request.userId))
        return SandboxReply::failure("1", "该常用用户不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

SandboxReply getCommonInfoAddress(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    if (!knownUser(view, userId))
        return SandboxReply::notSignedIn();
    return listReply(listOf(view, false, userId), "暂无常用地址");
}

// Adds an address, or edits the one named by "id"; the saved record's id also at the top of the reply.
SandboxReply editorAddCommonInfoAddress(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!knownUser(state, userId))
        return SandboxReply::notSignedIn();
    // The fields are checked before a record is found or added, so a refused request leaves no
    // half-filled address in the store.
    if (auto refusal = addressRefusal(request))
        return SandboxReply::failure("1", *refusal);
    json* record = nullptr;
    // The presence of "id" chooses between edit and add, not its content: an id sent empty is
    // looked up, and no new address is made.
    if (request.hasParam("id")) {
        record = commonInfo(state).find(false, request.param("id"), userId);
        if (!record)
            return SandboxReply::failure("1", "该地址不存在");
    } else if (commonInfo(state).countOf(false, userId) >= SandboxLimits::kMostRecordsPerUser) {
        // Only an add meets the limit, so a user who has reached it can still edit the addresses
        // already kept.
        return SandboxReply::failure("1", SandboxLimits::kTooManyRecordsText);
    } else {
        // The owner, creation time, status and default flag are set only here; an edit keeps the
        // values the record has. The address fields follow below for both cases.
        record = &commonInfo(state).add(
            false,
            {{"userid", userId}, {"creattime", commonInfo(state).nowMillis()}, {"status", "1"}, {"isdefault", "0"}});
    }
    (*record)["recipientsname"] = request.param("recipientsName");
    // These keys are the same in request and record, unlike the recipient's name, which is sent as
    // "recipientsName" and stored as "recipientsname".
    for (const char* key : {"province", "city", "area", "address", "zipcode", "telephone"})
        (*record)[key] = request.param(key);
    SandboxReply reply;
    // The body is written out whole because it carries the id beside "msg" as well as inside it.
    reply.rawBody =
        json{{"resultCode", "0"}, {"resultMsg", "保存成功"}, {"msg", *record}, {"id", (*record)["id"]}}.dump();
    return reply;
}

SandboxReply deleteCommonAddressInfo(const SandboxRequest& request, SandboxState& state)
{
    if (!commonInfo(state).remove(false, request.param("id"), request.userId))
        return SandboxReply::failure("1", "该地址不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

void addTravellerRoutes(SandboxServer& server)
{
    server.addReaderEndpointForKey("getCommonInfoTourist", getCommonInfoTourist);
    using SandboxStoredTexts::Kind;
    // These two fields are rewritten before the handlers run, so the checks and the stored record
    // both see the kept form: "赵 六" arrives as "赵六", and a number ending in "x" ends in "X".
    const std::vector<SandboxStoredTexts::Field> travellerTexts = {{"name", Kind::Name}, {"cardno", Kind::Certificate}};
    server.addSignedEndpointForKey("addCommonInfoTourist",
                                   SandboxStoredTexts::checked(travellerTexts, addCommonInfoTourist));
    server.addSignedEndpointForKey("editCommonInfoTourist",
                                   SandboxStoredTexts::checked(travellerTexts, editCommonInfoTourist));
    server.addSignedEndpointForKey("deleteCommonInfoTourist", deleteCommonInfoTourist);
    server.addReaderEndpointForKey("getCommonInfoAddress", getCommonInfoAddress);
    // The address handler is registered without that wrapper, since addressRefusal does the text
    // checks itself.
    server.addSignedEndpointForKey("EditorAddCommonInfoAddress", editorAddCommonInfoAddress);
    server.addSignedEndpointForKey("deleteCommonAddressInfo", deleteCommonAddressInfo);
}

} // namespace

SandboxModule travellerModule()
{
    return {"travellers",
            [](SandboxState& state, const std::string&) { commonInfo(state).seed(state.data("travellers/common")); },
            addTravellerRoutes};
}

std::optional<nlohmann::json> sandboxTravellerOf(SandboxState& state, const std::string& owner, const std::string& id)
{
    // find takes the id before the owner, the reverse of this function's order; both are strings,
    // so the compiler would not notice a swap.
    const json* record = commonInfo(state).find(true, id, owner);
    // The caller gets a copy, so later edits or deletion of the traveller do not change what it
    // holds.
    return record ? std::optional<json>(*record) : std::nullopt;
}
