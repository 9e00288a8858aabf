/*
 * Runs the city picker: recent cities on top, a search bar and a table with lettered sections. The
 * cached or fetched list goes through showCities, which keeps the full keyed list in m_cityList.
 * From that list or a search result, regroup derives m_dataCityDic and m_sectionKeys, the pair the
 * table callbacks read. Row taps and recent buttons both end in choose, which records the city,
 * reports it through the input's callback and closes the picker.
 */
#include "flights/CitySelectViewController.h"

#include "flights/CitySelectTableViewCell.h"
#include "flights/FlightCaches.h"

#include "NSIndexPath.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UITableView.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "flights/FlightCityCore.h"
#include "ui/DesignSpace.h"
#include "ui/Metrics.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

namespace {

// Recent button i carries tag 200 + i, which keeps it apart from the default tag 0;
// clickedLastlyCity subtracts the base to get the index back.
constexpr long kRecentButtonTag = 200;

void styleRecentButton(UIButton& button, bool selected)
{
    // The selected state switches the title to white; background and border do not follow the
    // state and are set by hand.
    button.setSelected(selected);
    button.setBackgroundColor(selected ? Palette::themeBlue() : UIColor::whiteColor());
    button.layer()->setBorderColor(selected ? Palette::themeBlue() : Palette::lineGrey());
}

} // namespace

NavigationBarStyle CitySelectViewController::navigationBarStyle() const
{
    return NavigationBarStyle::theme(UIFont::systemFontOfSize(18));
}

std::shared_ptr<CitySelectViewController> CitySelectViewController::create(Input input)
{
    auto picker = std::make_shared<CitySelectViewController>();
    picker->m_input = std::move(input);
    return picker;
}

void CitySelectViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitle("选择地区");
    addBackButton();
    // The order matters: the layout needs the recent cities to decide on a header, and a cached
    // city list reloads the table at once, so the table must exist before the data is asked for.
    m_latelyArr = FlightCaches::lastlySelectedCities();
    layoutPicker();
    getDataFromService();
}

void CitySelectViewController::layoutPicker()
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    m_searchBar = UISearchBar::create(CGRectMake(0, 0, W - 15, 40));
    m_searchBar->setPlaceholder("城市/拼音");
    m_searchBar->setBackgroundImage(UIImage::imageWithColor(UIColor::clearColor()));
    m_searchBar->searchField()->setBackgroundColor(Palette::separatorGrey());
    m_searchBar->setDelegate(weakSelf(this));
    view()->addSubview(m_searchBar);

    m_tableView =
        UITableView::create(CGRectMake(0, 40, W, H - Metrics::kTopBarsHeight - 40), UITableViewStyle::Grouped);
    m_tableView->setBackgroundColor(Palette::separatorGrey());
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(true);
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    if (!m_latelyArr.empty())
        m_tableView->setTableHeaderView(recentCityHeader());
    view()->addSubview(m_tableView);
}

std::shared_ptr<UIView> CitySelectViewController::recentCityHeader()
{
    const double W = DesignSpace::screenWidth();
    // Three buttons fit in a row, so a fourth city needs the taller header.
    auto header = UIView::create(CGRectMake(0, 0, W, m_latelyArr.size() > 3 ? y(143) : y(100)));
    header->setBackgroundColor(UIColor::whiteColor());
    header->addSubview(ViewFactory::label(
        CGRectMake(x(10), y(15), 200, x(14)),
        LabelStyle{ViewFactory::font(14), Palette::textMain(), NSTextAlignment::Left, 1}, "最近访问城市"));
    // Three columns share what is left after the x(10) margin, two gaps of x(18), and x(10) plus
    // 15 points on the right.
    const double width = (W - x(56) - 15) / 3;
    const double firstRow = y(15) + x(14) + y(15);
    for (size_t i = 0; i < m_latelyArr.size() && i < CityIndex::kRecentLimit; ++i) {
        // The remainder gives the column and i < 3 the row: button 4 lands in the second column,
        // y(45) below the first row.
        const double left = x(10) + static_cast<double>(i % 3) * (width + x(18));
        const double top = firstRow + (i < 3 ? 0 : y(60) - y(15));
        ButtonStyle style = ViewFactory::textButton(m_latelyArr[i].city, Palette::textMain(), 14);
        style.cornerRadius = x(4);
        auto button = ViewFactory::button(CGRectMake(left, top, width, y(34)), style,
                                          weakAction(this, &CitySelectViewController::clickedLastlyCity));
        button->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
        button->setTag(kRecentButtonTag + static_cast<long>(i));
        button->layer()->setBorderWidth(1);
        // The first button starts highlighted. All of them are also kept in m_recentButtons so
        // that a tap can move the highlight.
        styleRecentButton(*button, i == 0);
        header->addSubview(button);
        m_recentButtons.push_back(button);
    }
    return header;
}

void CitySelectViewController::getDataFromService()
{
    // A cached list is shown directly, without the loading indicator or a request.
    if (auto cached = FlightCaches::totalCityList()) {
        showCities(std::move(*cached));
        return;
    }
    showLoading();
    FlightCityCore::getFlightLocationPortSuccess(weakAction(this, &CitySelectViewController::citiesLoaded));
}

// A list that cannot be read shows no cities; any other failure is told.
void CitySelectViewController::citiesLoaded(Expected<std::vector<FlightCityModel>> list)
{
    // Comes before the checks so that the indicator goes away on failure as well.
    hideLoading();
    if (!list && !ServiceError::isUnreadableModel(list.error()))
        return promptFailure(list.error());
    // Past the check above, a missing list can only be an unreadable one, which becomes an empty
    // list.
    std::vector<FlightCityModel> cities = list ? std::move(*list) : std::vector<FlightCityModel>{};
    showCities(cities);
    // Must follow showCities, which fills the m_dataCityDic stored here. That call gets a copy of
    // the cities because they are still needed on this line.
    FlightCaches::storeCityList(cities, m_dataCityDic);
}

void CitySelectViewController::showCities(std::vector<FlightCityModel> cities)
{
    m_cityList = CityIndex::keyCities(cities);
    regroup(m_cityList);
}

void CitySelectViewController::regroup(const std::vector<KeyedCity>& shown)
{
    // Groups and keys are replaced together before the reload, because the table then asks for
    // sections and rows that have to agree.
    m_dataCityDic = CityIndex::classifyAndSortArray(shown);
    m_sectionKeys = CityIndex::sortedKeys(m_dataCityDic);
    m_tableView->reloadData();
}

// Gives null for a position outside the current groups. The pointer leads into m_dataCityDic, so
// it must not be kept past the next regroup.
const FlightCityModel* CitySelectViewController::cityAt(const NSIndexPath& indexPath) const
{
    if (indexPath.section() < 0 || indexPath.section() >= static_cast<long>(m_sectionKeys.size()))
        return nullptr;
    const auto it = m_dataCityDic.find(m_sectionKeys[static_cast<size_t>(indexPath.section())]);
    if (it == m_dataCityDic.end() || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(it->second.size()))
        return nullptr;
    return &it->second[static_cast<size_t>(indexPath.row())];
}

long CitySelectViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<long>(m_sectionKeys.size());
}

long CitySelectViewController::numberOfRowsInSection(UITableView*, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sectionKeys.size()))
        return 0;
    const auto it = m_dataCityDic.find(m_sectionKeys[static_cast<size_t>(section)]);
    return it == m_dataCityDic.end() ? 0 : static_cast<long>(it->second.size());
}

std::shared_ptr<UITableViewCell> CitySelectViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                                 const NSIndexPath& indexPath)
{
    // The cast yields null both when no cell is waiting for reuse and when the cell is of another
    // type; a new one is made in either case.
    auto cell = std::dynamic_pointer_cast<CitySelectTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(CitySelectTableViewCell::kIdentifier));
    if (!cell)
        cell = CitySelectTableViewCell::create();
    const FlightCityModel* city = cityAt(indexPath);
    cell->contentLabel()->setText(city ? city->city : std::string());
    // The last row of a section hides its line: row 2 of 3, for instance. It is set on every pass
    // because a reused cell still has the state of its former row.
    cell->cellLine()->setHidden(indexPath.row() == numberOfRowsInSection(tableView, indexPath.section()) - 1);
    return cell;
}

std::vector<std::string> CitySelectViewController::sectionIndexTitlesForTableView(UITableView*)
{
    // The index strip shows the section keys themselves, so a title and its section have the same
    // position.
    return m_sectionKeys;
}

CGFloat CitySelectViewController::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    // Has to match the height the cell lays itself out for.
    return x(40);
}

CGFloat CitySelectViewController::heightForHeaderInSection(UITableView*, long)
{
    return x(25);
}

CGFloat CitySelectViewController::heightForFooterInSection(UITableView*, long)
{
    return 0;
}

std::shared_ptr<UIView> CitySelectViewController::viewForHeaderInSection(UITableView*, long section)
{
    auto header = UIView::create(CGRectMake(0, 0, DesignSpace::screenWidth(), x(25)));
    header->setBackgroundColor(Palette::separatorGrey());
    const std::string key = section >= 0 && section < static_cast<long>(m_sectionKeys.size())
                                ? m_sectionKeys[static_cast<size_t>(section)]
                                : "";
    header->addSubview(ViewFactory::label(
        CGRectMake(x(10), 0, 100, x(25)),
        LabelStyle{UIFont::boldSystemFontOfSize(14), Palette::textSecondary(), NSTextAlignment::Left, 1}, key));
    return header;
}

void CitySelectViewController::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    if (const FlightCityModel* city = cityAt(indexPath))
        choose(*city);
}

void CitySelectViewController::textDidChange(UISearchBar*, const std::string& searchText)
{
    // Clearing the field also puts the keyboard away; the empty search below then brings back the
    // full list.
    if (searchText.empty())
        view()->endEditing(true);
    // Searches the full list, not the last result, so deleting a character brings cities back.
    regroup(CityIndex::search(m_cityList, searchText));
}

void CitySelectViewController::searchBarSearchButtonClicked(UISearchBar*)
{
    view()->endEditing(true);
}

void CitySelectViewController::clickedLastlyCity(UIButton* button)
{
    if (!button)
        return;
    // Tag 203 gives index 3; a tag outside the recent list is ignored.
    const long index = button->tag() - kRecentButtonTag;
    if (index < 0 || index >= static_cast<long>(m_latelyArr.size()))
        return;
    // Restyles the whole row of buttons, which takes the highlight off the previous one.
    for (const auto& each : m_recentButtons)
        styleRecentButton(*each, each.get() == button);
    choose(m_latelyArr[static_cast<size_t>(index)]);
}

void CitySelectViewController::choose(const FlightCityModel& city)
{
    // One choice per opening: a second tap while the picker closes changes nothing.
    if (m_chosen)
        return;
    // Set before anything else runs, so a call that comes back here from the callback is stopped
    // too.
    m_chosen = true;
    view()->endEditing(true);
    // The copy is needed: from a recent button, `city` refers to an element of m_latelyArr, which
    // the next line replaces, leaving the reference dangling.
    const FlightCityModel chosen = city;
    m_latelyArr = FlightCaches::rememberSelectedCity(chosen);
    // The callback is optional. It runs before the pop, when the recent list has already been
    // updated.
    if (m_input.cityBlock)
        m_input.cityBlock(chosen);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
