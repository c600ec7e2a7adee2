// What a briefing shows beside its text, one thing at a time: a spinning robot, an animated bitmap or a still picture.
// A request for something that does not exist is ignored.
#pragma once

#include "core/vecmat.h"
#include "main/menus/modal_screen.h"

#include <string>
#include <string_view>

// From 320x200 units to the screen.
Rect rescale(Rect area);

class BriefingExhibit {
public:
    enum Kind { NOTHING, ROBOT, DOOR, LOOP };

    void show_robot(int type);
    void show_animation(Kind kind, std::string_view name);
    void show_picture(std::string_view name);

    // An animation outlasts the page; a robot does not.
    void stop_robot();

    // Moves on by one step and draws.
    void animate();

private:
    void show_spinning_robot_frame();
    void show_bitmap_frame();

    Kind kind_ = NOTHING;
    int robot_type_ = 0;
    vms_angvec robot_angles_{0, 0, HALF_TURN}; // facing the viewer
    std::string bitmap_name_;
    int frame_ = 0;
    int door_direction_ = 1;
    int steps_to_skip_ = 0;
    bool palette_prepared_ = false;
};
