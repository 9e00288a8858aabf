#pragma once

#include "NSRange.h"

#include <string>

class UISearchBar;

// What a search bar asks and tells its delegate; every operation is optional.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(UISearchBar* searchBar)
    {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidBeginEditing(UISearchBar* searchBar) { (void)searchBar; }
    virtual bool searchBarShouldEndEditing(UISearchBar* searchBar)
    {
        (void)searchBar;
        return true;
    }
    virtual void searchBarTextDidEndEditing(UISearchBar* searchBar) { (void)searchBar; }
    // Typed text (and the clear button) changed the text; text set in code does not tell.
    virtual void textDidChange(UISearchBar* searchBar, const std::string& searchText)
    {
        (void)searchBar;
        (void)searchText;
    }
    // Typed text is about to replace `range` (UTF-16 units); false refuses it.
    virtual bool shouldChangeTextInRange(UISearchBar* searchBar, NSRange range, const std::string& text)
    {
        (void)searchBar;
        (void)range;
        (void)text;
        return true;
    }
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(UISearchBar* searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(UISearchBar* searchBar) { (void)searchBar; }
};
