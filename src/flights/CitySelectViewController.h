#pragma once

#include "flights/CityIndex.h"

#include "UISearchBarDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "flights/FlightCityModel.h"
#include "ui/BaseViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UISearchBar;
class UITableView;

// "选择地区": the city picker of the flight search. A search field, the recently chosen cities, and
// every city grouped by its initial with a section index. The city list is asked of the server once
// and then read from the cache. A choice goes back through `cityBlock` and closes the picker.
class CitySelectViewController : public BaseViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public UISearchBarDelegate {
public:
    struct Input {
        std::function<void(const FlightCityModel& city)> cityBlock{}; // the chosen city
    };
    static std::shared_ptr<CitySelectViewController> create(Input input);

    void viewDidLoad() override;
    NavigationBarStyle navigationBarStyle() const override;

    // The recent-city buttons (tags 200 + index).

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView* tableView) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // UISearchBarDelegate
    void textDidChange(UISearchBar* searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(UISearchBar* searchBar) override;

    // For tests
    const std::vector<std::string>& sectionKeys() const { return m_sectionKeys; }
    const CityIndex::CityGroups& dataCityDic() const { return m_dataCityDic; }

private:
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<FlightCityModel>& latelyArr() const { return m_latelyArr; }

    void layoutPicker();
    std::shared_ptr<UIView> recentCityHeader();
    void getDataFromService();
    void showCities(std::vector<FlightCityModel> cities);
    void citiesLoaded(Expected<std::vector<FlightCityModel>> list);
    void regroup(const std::vector<KeyedCity>& shown);
    void clickedLastlyCity(UIButton* button);
    void choose(const FlightCityModel& city);
    const FlightCityModel* cityAt(const NSIndexPath& indexPath) const;

    Input m_input;
    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<UIButton>> m_recentButtons;
    std::vector<KeyedCity> m_cityList; // every city with its key, made once per list
    CityIndex::CityGroups m_dataCityDic;
    std::vector<std::string> m_sectionKeys;
    std::vector<FlightCityModel> m_latelyArr;
    bool m_chosen = false;
};
