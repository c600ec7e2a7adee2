// How a robot works its way from rest to firing and back, and how it turns in each state.
#include "main/ai/ai_frame.h"

#include "main/game/game_mode.h"

#include <algorithm>

namespace {

constexpr int8_t RST = AI_STATE_REST, AIM = AI_STATE_AIM, FLN = AI_STATE_FLINCH, FIR = AI_STATE_FIRE,
                 RCL = AI_STATE_RECOIL;

// The next goal of a robot that is aware of the player, by awareness (from 1), current state and goal state.
// clang-format off
constexpr int8_t Ai_transition_table[AWARENESS_PLAYER_HIT][AI_STATE_INVALID][AI_STATE_INVALID] = {
    // goal:
    // idle rest srch aim  flnc fire rcl      current:
    {{RST, AIM, AIM, AIM, FLN, FIR, RCL},  // idle          A robot has fired.
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},  // rest
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},  // search
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},  // aim
     {RST, RST, AIM, AIM, AIM, FIR, RCL},  // flinch
     {RST, FIR, FIR, FIR, FLN, FIR, RCL},  // fire
     {RST, AIM, AIM, AIM, FLN, FIR, FIR}}, // recoil

    {{RST, AIM, AIM, AIM, FLN, FIR, RCL},  //               The player has made a noise.
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, AIM, AIM, AIM, AIM, FLN, FLN},
     {RST, RST, AIM, AIM, AIM, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, FIR}},

    {{RST, AIM, AIM, AIM, FLN, FIR, RCL},  //               The ship has touched a robot.
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, RCL},
     {RST, FLN, FLN, FLN, AIM, FLN, FLN},
     {RST, RST, AIM, AIM, AIM, FIR, RCL},
     {RST, AIM, AIM, AIM, FLN, FIR, FIR}},

    {{RST, FLN, FLN, FLN, FLN, FLN, FLN},  //               The player has hit a robot.
     {RST, FLN, FLN, FLN, FLN, FLN, FLN},
     {RST, FLN, FLN, FLN, FLN, FLN, FLN},
     {RST, FLN, FLN, FLN, FLN, FLN, FLN},
     {RST, FLN, FLN, FLN, FLN, FLN, FLN},
     {RST, FLN, FLN, FLN, FLN, FLN, FLN},
     {RST, FLN, FLN, FLN, FLN, FLN, FLN}},
};
// clang-format on

void react_to_awareness(ai_static& ai, ai_local& local) {
    ai.goal_state = Ai_transition_table[local.awareness - 1][ai.current_state][ai.goal_state];
    if (ai.current_state == AI_STATE_IDLE)
        ai.current_state = AI_STATE_REST;

    // One flinch is enough for one hit.
    if (local.awareness == AWARENESS_PLAYER_HIT)
        set_awareness(local, AWARENESS_PLAYER_COLLISION);
}

// Aimless turning is not worth the messages in a multiplayer game.
void look_around(AiFrame& frame) {
    if (!is_multiplayer())
        frame.turn_randomly();
}

Flow turn_after_player(AiFrame& frame, AiAction action) {
    if (!frame.may(action))
        return Flow::stop;
    if (frame.sees_player()) {
        frame.turn_to_player();
        frame.report_position();
    } else {
        look_around(frame);
    }
    return Flow::go_on;
}

// As above, but without laying claim to a robot that has nothing to turn to.
Flow track_player(AiFrame& frame, AiAction action) {
    if (frame.sees_player())
        return turn_after_player(frame, action);
    look_around(frame);
    return Flow::go_on;
}

} // namespace

void update_state(AiFrame& frame) {
    ai_static& ai = frame.ai;
    ai_local& local = frame.local;
    if (frame.visibility() == PLAYER_IN_VIEW_CONE && local.awareness == AWARENESS_NONE)
        local.awareness = AWARENESS_PLAYER_COLLISION;

    if (!frame.animated)
        ai.current_state = ai.goal_state;
    if (local.awareness != AWARENESS_NONE)
        react_to_awareness(ai, local);

    if (ai.goal_state == AI_STATE_FIRE) {
        std::fill_n(local.goal_states.begin(), frame.type.gun_count, AI_STATE_FIRE);
        if (local.next_fire < 0)
            ai.current_state = AI_STATE_FIRE;
    }
}

Flow act_by_state(AiFrame& frame) {
    ai_static& ai = frame.ai;
    if (ai.goal_state == AI_STATE_FLINCH || frame.robot.id == ROBOT_DOOR_SEEKER)
        return Flow::go_on;

    switch (ai.current_state) {
    case AI_STATE_IDLE:
        if (ai.goal_state == AI_STATE_REST && vm_vec_dotprod(frame.robot.orient.forward, frame.to_player()) >= FIX_HALF)
            ai.goal_state = AI_STATE_SEARCH;
        return Flow::go_on;
    case AI_STATE_REST:
        if (ai.goal_state == AI_STATE_REST && frame.local.next_fire <= 0 && frame.sees_player())
            ai.goal_state = AI_STATE_FIRE;
        return Flow::go_on;
    case AI_STATE_SEARCH: return turn_after_player(frame, AI_ACTION_SEARCH);
    case AI_STATE_AIM: return track_player(frame, AI_ACTION_AIM);
    case AI_STATE_FIRE: {
        const Flow flow = track_player(frame, AI_ACTION_TURN_TO_FIRE);
        frame.fire_if_ready();
        return flow;
    }
    case AI_STATE_RECOIL: return (frame.tag & 3) == 0 ? track_player(frame, AI_ACTION_RECOIL) : Flow::go_on;
    default: return Flow::go_on;
    }
}
