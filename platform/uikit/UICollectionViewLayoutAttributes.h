/*
 * Describes where and how one element appears, as a mutable record shared between a layout and its
 * callers. Category and kind are given at construction and have no setters, while path, geometry
 * and appearance can change later. Setters only store values and notify nobody, so a change does
 * not by itself cause a new layout.
 */
#pragma once

#include "NSIndexPath.h"
#include "UIGeometry.h"

#include <memory>
#include <string>

// The factories below cover the first two categories; a decoration view's attributes need the
// constructor.
enum class UICollectionElementCategory { Cell, SupplementaryView, DecorationView };

// Compared by content as strings, so a kind built elsewhere with the same text matches too.
inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a layout puts one element of a collection view (a cell or a supplementary view such as
// a section header): its frame, transparency, stacking and visibility.
class UICollectionViewLayoutAttributes {
public:
    static std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForCellWithIndexPath(const NSIndexPath& indexPath);
    static std::shared_ptr<UICollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryViewOfKind(const std::string& elementKind, const NSIndexPath& indexPath);

    // Public because the factories build through std::make_shared, which cannot reach a private
    // constructor.
    UICollectionViewLayoutAttributes(UICollectionElementCategory category, std::string elementKind,
                                     NSIndexPath indexPath);

    UICollectionElementCategory representedElementCategory() const { return m_category; }
    // The supplementary view's kind; empty for cells.
    const std::string& representedElementKind() const { return m_kind; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    // Changes this record only; a layout that indexes its attributes by path, as the flow layout
    // does, still finds it under the old one.
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }

    CGRect frame() const { return m_frame; }
    void setFrame(CGRect frame) { m_frame = frame; }
    // Derived from the frame on each call, so it cannot drift from it.
    CGPoint center() const { return {CGRectGetMidX(m_frame), CGRectGetMidY(m_frame)}; }
    void setCenter(CGPoint center);
    CGSize size() const { return m_frame.size; }
    void setSize(CGSize size);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    long zIndex() const { return m_zIndex; }
    void setZIndex(long zIndex) { m_zIndex = zIndex; }
    // Held apart from the frame: setting either one leaves the other as it was.
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(const CGAffineTransform& transform) { m_transform = transform; }

    std::shared_ptr<UICollectionViewLayoutAttributes> copy() const;

private:
    UICollectionElementCategory m_category;
    std::string m_kind;
    NSIndexPath m_indexPath;
    CGRect m_frame;
    // A new record is opaque, visible and at stacking level 0 until a layout says otherwise.
    double m_alpha = 1;
    bool m_hidden = false;
    long m_zIndex = 0;
    CGAffineTransform m_transform;
};
