// Watches the devices for the key, button or axis that the player wants to bind.
#pragma once

#include "main/menus/bindings.h"
#include "platform/joystick.h"

#include <optional>
#include <span>

constexpr int BINDABLE_MOUSE_BUTTONS = 16;

class BindingCapture {
public:
    // Axes count as moved from where they are now.
    BindingCapture(std::span<const kc_item> table, const kc_item& item);

    // The item's new value, once there is one.
    std::optional<int> poll();

private:
    std::optional<int> moved_joystick_axis() const;
    std::optional<int> moved_mouse_axis();

    std::span<const kc_item> table_;
    const kc_item& item_;
    std::array<int, JOY_MAX_AXES> axes_at_start_{};
    std::array<int, 3> mouse_motion_{};
};

// Whether another item of the same kind has this value.
bool is_bound_elsewhere(std::span<const kc_item> table, const kc_item& item, int value);

// Turns the reading of a four-way hat's axis into the buttons that stand for its directions.
void kconfig_read_fcs(int raw_axis);
