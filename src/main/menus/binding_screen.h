// The screens on which the player binds keys, buttons and axes.
#pragma once

enum BindingScreen {
    BINDINGS_KEYBOARD,
    BINDINGS_JOYSTICK,
    BINDINGS_MOUSE,
    BINDINGS_JOYSTICK_THEN_MOUSE,
    BINDINGS_WEAPON_KEYS,
};

void kconfig(BindingScreen screen, const char* title);
