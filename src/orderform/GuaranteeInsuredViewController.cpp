/*
 * Shows insured persons in a table, either to tick and manage or only to read. viewDidLoad builds
 * the views, then asks the server for the saved persons or shows the order's persons straight
 * away. Rows and buttons work on m_dataArray, whose shared models carry the tick in isShow, so
 * code that changes the list reloads the table and, where the list may turn empty or filled, calls
 * hideView. Cells report taps by row index, which personAt turns into a person. The form's result
 * returns through reloadInsuredArrayWithModel, and the ticked persons go to the delegate.
 */
#include "orderform/GuaranteeInsuredViewController.h"

#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WeakSelf.h"
#include "common/AccountManager.h"
#include "orderform/GuaranteeAddInsuredViewController.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"

#include <algorithm>

void GuaranteeInsuredViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_dataArray.clear();
    setupSubviews();
    // The list is still empty here, so an editable screen shows the no-data label and hides the
    // table and buttons until the saved persons arrive.
    hideView();
    if (m_canEdit) {
        loadSavedPersons();
    } else {
        // A view-only list shares the order's own model objects and needs no request.
        m_dataArray = m_selectArray;
        hideView();
        m_tableView->reloadData();
    }
}

void GuaranteeInsuredViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    setupNav();
}

// Has to run before hideView or any reload, as those use the views without null checks. The table
// leaves a strip of 40 at the bottom for the two buttons: with a screen height of 700 and top bars
// of 60, the table is 600 high and the buttons start at 600.
void GuaranteeInsuredViewController::setupSubviews()
{
    const double W = DesignSpace::screenWidth(), H = DesignSpace::screenHeight();
    view()->setBackgroundColor(Palette::separatorGrey());
    m_tableView = UITableView::create(CGRectMake(0, 0, W, H - Metrics::kTopBarsHeight - 40));
    m_tableView->setBackgroundColor(UIColor::clearColor());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& identifier) { return InsuranceTableViewCell::create(identifier); },
        InsuranceTableViewCell::kIdentifier);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    view()->addSubview(m_tableView);

    m_selectButton = UIButton::create(CGRectMake(0, H - Metrics::kTopBarsHeight - 40, W / 2, 40));
    m_selectButton->setTitle("全选", UIControlStateNormal);
    m_selectButton->setTitleColor(Palette::themeBlue(), UIControlStateNormal);
    m_selectButton->setBackgroundColor(UIColor::whiteColor());
    m_selectButton->addTarget(weakAction(this, &GuaranteeInsuredViewController::handleSelectAllAction),
                              UIControlEventTouchUpInside);
    view()->addSubview(m_selectButton);
    m_determineButton = UIButton::create(CGRectMake(W / 2, H - Metrics::kTopBarsHeight - 40, W / 2, 40));
    m_determineButton->setTitle("确定", UIControlStateNormal);
    m_determineButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_determineButton->setBackgroundColor(Palette::themeBlue());
    m_determineButton->addTarget(weakAction(this, &GuaranteeInsuredViewController::handleDetermineAction),
                                 UIControlEventTouchUpInside);
    view()->addSubview(m_determineButton);
    // A single choice has no select-all, so the confirm button takes the whole strip: at a width
    // of 400 it goes from 200 wide at x 200 to 400 wide at x 0.
    if (m_insuranceType) {
        m_selectButton->setHidden(true);
        m_determineButton->setFrame(CGRectMake(0, H - Metrics::kTopBarsHeight - 40, W, 40));
    }
    if (!m_canEdit) {
        m_selectButton->setHidden(true);
        m_determineButton->setHidden(true);
    }
    m_noDataLabel = UILabel::create(CGRectMake(0, DesignSpace::y(290), W, DesignSpace::y(20)));
    m_noDataLabel->setTextAlignment(NSTextAlignment::Center);
    m_noDataLabel->setText("您还没有添加常用信息");
    m_noDataLabel->setTextColor(Palette::textSecondary());
    m_noDataLabel->setFont(UIFont::systemFontOfSize(DesignSpace::fontSizeByHeight(14)));
    m_noDataLabel->setHidden(true);
    view()->addSubview(m_noDataLabel);
}

void GuaranteeInsuredViewController::setupNav()
{
    setTitle(m_canEdit ? "添加被保险人" : "被保险人");
    if (m_canEdit) {
        auto add = UIButton::create(CGRectMake(0, 0, 24, 40));
        add->setImage(UIImage::imageNamed("guarantee_addInsurance"), UIControlStateNormal);
        // Equal and opposite insets move the image 12 to the right without changing its size.
        add->setImageEdgeInsets({0, 12, 0, -12});
        add->addTarget(weakAction(this, &GuaranteeInsuredViewController::handleAddInsuranceAction),
                       UIControlEventTouchUpInside);
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithCustomView(add));
    }
    addBackButton();
}

// Derives what is visible from m_dataArray, so it must be called after the list has changed, not
// before. A view-only screen shows no empty-list label, and its table takes over the button strip.
// The height is computed afresh instead of added to the old one, so repeated calls, as in
// viewDidLoad, give the same frame.
void GuaranteeInsuredViewController::hideView()
{
    const bool any = !m_dataArray.empty();
    if (m_canEdit) {
        m_noDataLabel->setHidden(any);
        m_tableView->setHidden(!any);
        // Hidden for an empty list and for a single choice: three persons with m_insuranceType
        // false show the button, the same three with it true do not.
        m_selectButton->setHidden(!any || m_insuranceType);
        m_determineButton->setHidden(!any);
    } else {
        m_selectButton->setHidden(true);
        m_determineButton->setHidden(true);
        CGRect frame = m_tableView->frame();
        frame.size.height = DesignSpace::screenHeight() - Metrics::kTopBarsHeight;
        m_tableView->setFrame(frame);
    }
}

void GuaranteeInsuredViewController::loadSavedPersons()
{
    const auto user = AccountManager::signedInUser();
    if (!user || !user->userId)
        return; // only a signed-in user reaches the order form
    // Started only after the user check, because takeSavedPersons, which ends the loading state,
    // runs only if a request was made.
    showLoading();
    GuaranteeOrderNetCore::requestAcciInsuredListWithUserid(
        *user->userId, weakAction(this, &GuaranteeInsuredViewController::takeSavedPersons));
}

// The saved persons, with the order's choices laid over them: a chosen person's details and tick
// replace the saved ones; chosen persons no longer saved follow at the end as they are.
void GuaranteeInsuredViewController::takeSavedPersons(Expected<std::vector<InsuredModel>> saved)
{
    // Comes before the failure check so that both outcomes end the loading state.
    hideLoading();
    // On failure the list is left as it was and the order's choices are not merged in; hideView
    // then matches the views to it.
    if (!saved) {
        hideView();
        promptFailure(saved.error());
        return;
    }
    m_dataArray.clear();
    // Each saved person becomes a new model. The merge below copies fields into it, so ticking or
    // editing such a row does not change the order's own object.
    for (const auto& person : *saved)
        m_dataArray.push_back(std::make_shared<InsuredModel>(person));
    for (const auto& listed : m_dataArray) {
        for (const auto& chosen : m_selectArray) {
            if (!chosen || chosen->ID != listed->ID)
                continue;
            listed->docType = chosen->docType;
            listed->docNo = chosen->docNo;
            listed->name = chosen->name;
            listed->phoneNo = chosen->phoneNo;
            listed->birthDate = chosen->birthDate;
            listed->isShow = true;
        }
    }
    // Taken before anything is appended, so the search below covers the saved persons only. With A
    // and B saved and B and C chosen the count is 2: B is found, C is appended, and the list reads
    // A, B, C. The iterators are fetched anew on each pass because push_back may move the storage.
    const size_t savedCount = m_dataArray.size();
    for (const auto& chosen : m_selectArray) {
        if (!chosen)
            continue;
        const bool listed = std::any_of(m_dataArray.begin(), m_dataArray.begin() + static_cast<long>(savedCount),
                                        [&](const auto& person) { return person->ID == chosen->ID; });
        // The appended entry is the order's own object, not a copy, and keeps whatever tick it
        // already has.
        if (!listed)
            m_dataArray.push_back(chosen);
    }
    m_tableView->reloadData();
    hideView();
}

// Turns a row index from a cell into a person, or null when it is negative or past the end: with
// three persons, 2 gives the last one and 3 gives null. Callers that act on a tap must check for
// null.
std::shared_ptr<InsuredModel> GuaranteeInsuredViewController::personAt(long index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_dataArray.size())
        return nullptr;
    return m_dataArray[static_cast<size_t>(index)];
}

long GuaranteeInsuredViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_dataArray.size());
}

std::shared_ptr<UITableViewCell> GuaranteeInsuredViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                       const NSIndexPath& indexPath)
{
    // The cast relies on the class registered under this identifier in setupSubviews; the result
    // is used without a null check.
    auto cell = std::dynamic_pointer_cast<InsuranceTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(InsuranceTableViewCell::kIdentifier, indexPath));
    cell->setDelegate(weakSelf(this));
    // Set again on every call, since a reused cell still has the index of the row it showed
    // before, and its taps are reported by that index.
    cell->setSelectIndex(indexPath.row());
    cell->setModel(personAt(indexPath.row()));
    cell->setButtonsHidden(!m_canEdit);
    return cell;
}

CGFloat GuaranteeInsuredViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return DesignSpace::y(110);
}

void GuaranteeInsuredViewController::selectWithIndex(long index, bool isShow)
{
    auto person = personAt(index);
    if (!person)
        return;
    // For a single choice all ticks are cleared before the tapped one is applied. With A ticked,
    // ticking B leaves only B; unticking A leaves nobody.
    if (m_insuranceType)
        for (const auto& listed : m_dataArray)
            listed->isShow = false;
    person->isShow = isShow;
    m_tableView->reloadData();
}

// hideView keeps this button hidden for a single choice, where ticking everyone would break the
// limit of one.
void GuaranteeInsuredViewController::handleSelectAllAction()
{
    for (const auto& listed : m_dataArray)
        listed->isShow = true;
    m_tableView->reloadData();
}

// Collects the ticked persons in list order and hands over the shared models themselves. With
// nobody ticked the screen stays open and the delegate is not called, so it does not receive an
// empty list from here.
void GuaranteeInsuredViewController::handleDetermineAction()
{
    std::vector<std::shared_ptr<InsuredModel>> ticked;
    for (const auto& listed : m_dataArray)
        if (listed->isShow)
            ticked.push_back(listed);
    if (ticked.empty()) {
        promptMessage("请选择被保险人");
        return;
    }
    // Keeps this screen alive through the delegate call and the pop, either of which may release
    // the last other reference.
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->selectInsuranceArray(ticked);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GuaranteeInsuredViewController::handleAddInsuranceAction()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // No model is given, which makes the form add a person; its result comes back with isEdit
    // false.
    auto form = GuaranteeAddInsuredViewController::create({.isShowPassport = m_isShowPassport});
    form->setDelegate(weakSelf(this));
    navigation->pushViewController(form, true);
}

// Opens the form on the listed person. An empty order number is passed as absent, so that the edit
// request does not carry an empty text as a number.
void GuaranteeInsuredViewController::editWithIndex(long index)
{
    auto person = personAt(index);
    auto navigation = navigationController();
    if (!person || !navigation)
        return;
    auto form = GuaranteeAddInsuredViewController::create(
        {.model = person,
         .policyNo = m_policyNo.empty() ? std::nullopt : std::optional<std::string>(m_policyNo),
         .isEdit = true,
         .isShowPassport = m_isShowPassport});
    form->setDelegate(weakSelf(this));
    navigation->pushViewController(form, true);
}

// Only asks for confirmation; the request is sent from the confirm action through deletePerson.
void GuaranteeInsuredViewController::delWithIndex(long index)
{
    // The person is taken now, when the button is tapped: the list may change before the answer.
    auto person = personAt(index);
    if (!person)
        return;
    auto alert = UIAlertController::alertControllerWithTitle("温馨提示", "是否确认删除被保险人信息？",
                                                             UIAlertControllerStyle::Alert);
    // The action holds both the person and the screen weakly. If either no longer exists when the
    // user confirms, no request is sent.
    std::weak_ptr<InsuredModel> weakPerson = person;
    alert->addAction(UIAlertAction::actionWithTitle("确定", UIAlertActionStyle::Default,
                                                    [weak = weakSelf(this), weakPerson](UIAlertAction*) {
                                                        auto self = weak.lock();
                                                        auto chosen = weakPerson.lock();
                                                        if (self && chosen)
                                                            self->deletePerson(chosen);
                                                    }));
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel, nullptr));
    presentViewController(alert, true);
}

// Sends the request but leaves the list alone; the row goes only when personDeleted receives a
// success.
void GuaranteeInsuredViewController::deletePerson(const std::shared_ptr<InsuredModel>& person)
{
    const auto user = AccountManager::signedInUser();
    if (!user || !user->userId)
        return;
    const GuaranteeOrderNetCore::Text policyNo =
        m_policyNo.empty() ? std::nullopt : std::optional<std::string>(m_policyNo);
    GuaranteeOrderNetCore::requestDelInsuredWithUserid(
        *user->userId, person->ID.value_or(""), "0", policyNo,
        weakAction(this, &GuaranteeInsuredViewController::personDeleted, std::weak_ptr<InsuredModel>(person)));
}

// A refused deletion leaves the list as it was.
void GuaranteeInsuredViewController::personDeleted(const std::weak_ptr<InsuredModel>& person, Expected<Done> deleted)
{
    auto gone = person.lock();
    if (!deleted || !gone)
        return;
    // Removes by object, not by row index, as rows may have moved since the tap. If the person was
    // in row 1 and an addition at the front pushed it to row 2, the right one is still removed.
    m_dataArray.erase(std::remove(m_dataArray.begin(), m_dataArray.end(), gone), m_dataArray.end());
    m_tableView->reloadData();
    // Brings back the no-data label and hides the buttons when the last person has been removed.
    hideView();
}

// Takes the form's result. An edit is copied into the listed object instead of replacing it, so
// its tick, its row and weak references to it, such as those of a pending deletion, survive. An
// addition becomes a new object at the front.
void GuaranteeInsuredViewController::reloadInsuredArrayWithModel(const InsuredModel& model, bool isEdit)
{
    if (isEdit) {
        promptMessage("修改成功");
        for (const auto& listed : m_dataArray) {
            if (listed->ID != model.ID)
                continue;
            listed->docType = model.docType;
            listed->docNo = model.docNo;
            listed->name = model.name;
            listed->phoneNo = model.phoneNo;
            listed->birthDate = model.birthDate;
            listed->passportcode = model.passportcode;
            break;
        }
        m_tableView->reloadData();
        return;
    }
    promptMessage("添加成功");
    // A person whose ID is already listed is not inserted again; the existing row keeps its
    // details and tick.
    if (std::any_of(m_dataArray.begin(), m_dataArray.end(), [&](const auto& listed) { return listed->ID == model.ID; }))
        return;
    auto added = std::make_shared<InsuredModel>(model);
    // A new person starts unticked whatever the saved model says, so adding someone does not
    // choose them for the order.
    added->isShow = false;
    // Inserting at the front moves every other row down by one, so the reload below is needed to
    // give the cells their new indexes.
    m_dataArray.insert(m_dataArray.begin(), added);
    hideView();
    m_tableView->reloadData();
}
