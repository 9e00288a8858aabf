#pragma once

#include "UIColor.h"

// The application's colours, each named once. Screens use these names, never RGB literals.
namespace Palette {

// Blues.
inline UIColor themeBlue() // bars, links, selected states
{
    return UIColor::rgb(50, 169, 225);
}
inline UIColor loginBlue() // the sign-in flow's buttons and bars
{
    return UIColor::rgb(21, 156, 235);
}
inline UIColor deepBlue() // overlays and the declaration's titles
{
    return UIColor::rgb(0, 62, 98);
}
inline UIColor systemBlue() // the guide pages' current page dot
{
    return UIColor::rgb(0, 122, 255);
}
inline UIColor tagBlue() // the "more" tag of product lists
{
    return UIColor::rgb(126, 191, 221);
}
inline UIColor flightBarBlue() // the flight list's top and bottom bars
{
    return UIColor::rgb(247, 252, 255);
}
inline UIColor filterToolSlate() // the flight filter's tool bar
{
    return UIColor::rgb(97, 114, 124);
}

// Text greys, darkest first.
inline UIColor textHeadline() // the mall rows' titles
{
    return UIColor::rgb(40, 42, 43);
}
inline UIColor textTitle() // pickers' titles
{
    return UIColor::rgb(51, 51, 51);
}
inline UIColor textAlertButton()
{
    return UIColor::rgb(59, 59, 59);
}
inline UIColor textMain() // body text
{
    return UIColor::rgb(63, 63, 63);
}
inline UIColor textLoader() // the loader's caption
{
    return UIColor::rgb(93, 93, 93);
}
inline UIColor textMenu() // the Home header's titles, the mall rows' times
{
    return UIColor::rgb(96, 96, 96);
}
inline UIColor textAlert() // the alert card's message
{
    return UIColor::rgb(98, 98, 98);
}
inline UIColor recordTimeTeal() // the times of wallet and points records
{
    return UIColor::rgb(7, 119, 119);
}
inline UIColor textSectionTitle() // the Home tab's section titles
{
    return UIColor::rgb(133, 132, 132);
}
inline UIColor textSecondary() // captions, names, amounts' labels
{
    return UIColor::rgb(119, 119, 119);
}
inline UIColor textHint() // empty-list hints
{
    return UIColor::rgb(171, 171, 171);
}
inline UIColor textPlaceholder() // placeholders and outlined buttons' borders
{
    return UIColor::rgb(174, 174, 174);
}

// Line and background greys, darkest first.
inline UIColor searchLineGrey() // the flight search form's lines
{
    return UIColor::rgb(207, 207, 207);
}
inline UIColor borderGrey() // check boxes' borders
{
    return UIColor::rgb(201, 201, 201);
}
inline UIColor keypadGrey() // the alert's key panel
{
    return UIColor::rgb(202, 202, 202);
}
inline UIColor lineGrey() // sheet lines and section headers
{
    return UIColor::rgb(225, 225, 225);
}
inline UIColor hairlineGrey() // the User centre's card outlines and hairlines
{
    return UIColor::rgb(230, 230, 230);
}
inline UIColor blankGrey() // the calendar's blank days
{
    return UIColor::rgb(227, 227, 227);
}
inline UIColor cardGrey() // the alert's card
{
    return UIColor::rgb(229, 230, 231);
}
inline UIColor disabledGrey() // disabled main buttons
{
    return UIColor::rgb(237, 237, 237);
}
inline UIColor separatorGrey() // separators and page backgrounds
{
    return UIColor::rgb(238, 238, 238);
}
inline UIColor pickerGrey() // pickers' and sheets' backgrounds
{
    return UIColor::rgb(244, 244, 244);
}
inline UIColor cardLightGrey() // the mall rows' cards
{
    return UIColor::rgb(246, 246, 246);
}
inline UIColor placeholderWhite() // placeholders on the sign-in flow's picture
{
    return UIColor::rgb(255, 255, 255, 0.6);
}
inline UIColor cardWhite() // the flight search card, the payment choices, pickers' bars, the User centre's menu cards
{
    return UIColor::rgb(255, 255, 255, 0.9);
}
inline UIColor firstMenuCardWhite() // the User centre's first menu card
{
    return UIColor::rgb(255, 255, 255, 0.8);
}
inline UIColor messageCardWhite() // the Messages tab's row cards
{
    return UIColor::rgb(255, 255, 255, 0.6);
}
inline UIColor bandWhite() // the band of the User centre's order row
{
    return UIColor::rgb(255, 255, 255, 0.55);
}
inline UIColor pageDotWhite() // the banners' other page dots
{
    return UIColor::rgb(255, 255, 255, 0.4);
}
inline UIColor headerTextBlack() // the User centre header's texts
{
    return UIColor::rgb(0, 0, 0, 0.8);
}
inline UIColor maskBlack() // behind pickers, the policy scanner's mask, texts over product pictures
{
    return UIColor::rgb(0, 0, 0, 0.6);
}
inline UIColor dimBlack() // behind the flight filter
{
    return UIColor::rgb(0, 0, 0, 0.5);
}
inline UIColor shadeBlack() // behind sheets and rules, over pictures' captions
{
    return UIColor::rgb(0, 0, 0, 0.4);
}
inline UIColor scannerVeilBlack() // around the card scanner's frame
{
    return UIColor::rgb(0, 0, 0, 0.35);
}
inline UIColor overlayDimBlack() // the favorites' edit overlay
{
    return UIColor::rgb(0, 0, 0, 0.2);
}

// Reds, oranges and yellow.
inline UIColor priceRed() // prices and totals
{
    return UIColor::rgb(254, 111, 95);
}
inline UIColor promptRed() // prompts under products
{
    return UIColor::rgb(254, 84, 90);
}
inline UIColor deleteRed() // the delete button
{
    return UIColor::rgb(255, 82, 63);
}
inline UIColor tripDeleteRed() // the trip-order list's delete bar
{
    return UIColor::rgb(255, 116, 101);
}
inline UIColor refundReasonRed() // the refund reason's title
{
    return UIColor::rgb(255, 87, 68);
}
inline UIColor listPriceRed() // struck-out list prices
{
    return UIColor::rgb(255, 134, 120);
}
inline UIColor failureRed() // failed states
{
    return UIColor::rgb(218, 57, 41);
}
inline UIColor linkRed() // links in the declaration
{
    return UIColor::rgb(214, 59, 58);
}
inline UIColor badgeOrange() // the mall rows' time badge
{
    return UIColor::rgb(245, 165, 10);
}
inline UIColor badgeCream() // behind the time badge
{
    return UIColor::rgb(246, 226, 187);
}
inline UIColor highlightYellow() // titles over picture buttons
{
    return UIColor::rgb(255, 240, 0);
}

} // namespace Palette
