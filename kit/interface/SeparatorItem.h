#pragma once
// A line between groups of items: drawn as a groove, never enabled,
// highlighted or chosen.

#include "MenuItem.h"

class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem();
    ~BSeparatorItem() override;

    // A separator stays disabled.
    void SetEnabled(bool enabled) override;
    bool IsSeparator() const override { return true; }
};
