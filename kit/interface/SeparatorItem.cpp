/*
 * Makes an item with an empty label, disabled through the base class because the override here
 * ignores calls.
 */
#include "SeparatorItem.h"

BSeparatorItem::BSeparatorItem()
    : BMenuItem("", nullptr)
{
    BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem() = default;

void BSeparatorItem::SetEnabled(bool)
{
}
