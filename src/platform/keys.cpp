/*
 * Keeps the state of every key and a ring buffer of typed codes. key_handler turns a button event
 * into a hold or release of the keys that the button drives; hold updates counts and times and
 * queues codes. Repeat is counted in button events, because each event also renews the keys
 * already held. Most queries pump events and then read this state, and the counts and times they
 * return are reset by reading.
 */
#include "platform/keys.h"

#include "core/bounds.h"
#include "platform/events.h"
#include "platform/timer.h"

#include <SDL.h>
#include <cstdlib>
#include <utility>

std::array<bool, NUM_KEYS> keyd_pressed;
int keyd_last_pressed, keyd_last_released;
fix keyd_time_when_last_pressed;
bool keyd_repeat, keyd_buffer_type;

namespace {

constexpr unsigned KEY_BUFFER_SIZE = 16; // one entry always stays free
constexpr int EVENTS_BEFORE_REPEAT = 30;

struct key_state {
    int repeat_count; // 0 while up; counts the button events that the key has been held through
    fix time_went_down;
    // The sum of finished holds that key_down_time has not yet reported.
    fix time_held_down;
    uint8_t down_count, up_count;
};

struct typed_key {
    int code;
    fix time;
    unsigned press; // the button event, or the change of one key, that queued it
};

struct keyboard_state {
    std::array<key_state, NUM_KEYS> keys;
    std::array<typed_key, KEY_BUFFER_SIZE> buffer;
    // The next entry to read and the next to fill; equal means empty.
    unsigned head, tail;
    unsigned presses;
};

keyboard_state keyboard;
bool installed;

bool is_down(int code) { return keyboard.keys[code].repeat_count > 0; }

// When the buffer is full the new code is lost and the older ones stay. The flags are those of
// this moment, so a shift key, marked as pressed before it is queued, carries its own flag.
void queue_key(int code) {
    const unsigned next = (keyboard.tail + 1) % KEY_BUFFER_SIZE;
    if (next == keyboard.head)
        return;
    const int flags = key_get_shift_status() | (keyd_pressed[KEY_DELETE] ? KEY_WITH_DELETE : 0);
    keyboard.buffer[keyboard.tail] = {code | flags, keyd_time_when_last_pressed, keyboard.presses};
    keyboard.tail = next;
}

void hold(int code) {
    key_state& key = keyboard.keys[code];
    const int count = ++key.repeat_count;
    keyd_last_pressed = code;
    keyd_time_when_last_pressed = timer_get_fixed_seconds();
    // Only the first event of a hold is a press; later ones just raise the repeat count.
    if (count == 1) {
        keyd_pressed[code] = true;
        key.time_went_down = keyd_time_when_last_pressed;
        ++key.down_count;
    }
    // Queues at counts 1, 31, 33, 35 and so on.
    if (count == 1 || (count > EVENTS_BEFORE_REPEAT && count % 2 == 1))
        queue_key(code);
}

void release(int code) {
    key_state& key = keyboard.keys[code];
    keyd_pressed[code] = false;
    keyd_last_released = code;
    key.repeat_count = 0;
    // key_down_time may have moved the start on, so time it has already reported is not added
    // again.
    key.time_held_down += timer_get_fixed_seconds() - key.time_went_down;
    ++key.up_count;
}

// Releasing a key that is up does nothing, so its up count does not rise.
void set_state(int code, bool down) {
    if (down)
        hold(code);
    else if (is_down(code))
        release(code);
}

unsigned next_entry(unsigned entry) { return (entry + 1) % KEY_BUFFER_SIZE; }

key_state* current_state(int code) {
    event_poll();
    return is_index_of(code, keyboard.keys) ? &keyboard.keys[code] : nullptr;
}

} // namespace

void key_init() {
    // The flag is set before key_flush runs, which calls back into here; otherwise the two would
    // recurse without end.
    if (std::exchange(installed, true))
        return;
    keyd_time_when_last_pressed = timer_get_fixed_seconds();
    keyd_repeat = keyd_buffer_type = true;
    key_flush();
    std::atexit(key_close);
}

void key_close() { installed = false; }

void key_flush() {
    key_init();
    keyboard = {};
    keyd_pressed = {};
}

void key_set_state(int code, bool down) {
    // Gives the change its own press number, so key_inkey_press does not join it with the codes of
    // another.
    ++keyboard.presses;
    set_state(code, down);
}

// From the top down, so that the button that is both Alt and Tab has Alt down by the time Tab is typed.
void key_handler(const SDL_JoyButtonEvent& event) {
    const bool pressed = event.type == SDL_JOYBUTTONDOWN;
    ++keyboard.presses;
    // Keys of other buttons are given their present state: one that is held is held once more,
    // which drives its repeat, and one that is up stays up.
    for (int code = NUM_KEYS - 1; code >= 0; --code)
        set_state(code, key_properties[code].button == event.button ? pressed : is_down(code));
}

bool key_checkch() {
    event_poll();
    return keyboard.head != keyboard.tail;
}

int key_peekkey() { return key_checkch() ? keyboard.buffer[keyboard.head].code : 0; }

int key_inkey_time(fix& time_typed) {
    key_init();
    // When there is no key, time_typed is left untouched.
    if (!key_checkch())
        return 0;
    const typed_key typed = keyboard.buffer[keyboard.head];
    keyboard.head = next_entry(keyboard.head);
    time_typed = typed.time;
    return typed.code;
}

// The codes of one press are taken out wherever they stand: a key held through the same event may lie between them.
int key_inkey_press() {
    key_init();
    if (!key_checkch()) {
        kv_delay(1);
        return 0;
    }
    const typed_key first = keyboard.buffer[keyboard.head];
    keyboard.head = next_entry(keyboard.head);
    const int button = key_properties[first.code & KEY_CODE_MASK].button;
    const auto of_this_press = [&](const typed_key& typed) {
        return typed.press == first.press && key_properties[typed.code & KEY_CODE_MASK].button == button;
    };

    int code = first.code;
    // Closes the gaps in place; kept never overtakes entry. If Select queues Alt and Tab in one
    // event with a repeating key's code between them, Alt and Tab are removed, the other code
    // stays, and Tab's code with its Alt flag is returned.
    unsigned kept = keyboard.head;
    for (unsigned entry = keyboard.head; entry != keyboard.tail; entry = next_entry(entry)) {
        const typed_key typed = keyboard.buffer[entry];
        if (of_this_press(typed)) {
            code = typed.code;
        } else {
            keyboard.buffer[kept] = typed;
            kept = next_entry(kept);
        }
    }
    keyboard.tail = kept;
    return code;
}

int key_inkey() {
    fix time_typed;
    const int code = key_inkey_time(time_typed);
    if (!code)
        kv_delay(1);
    return code;
}

int key_getch() {
    int code = 0;
    // Before key_init or after key_close this returns 0 at once instead of waiting.
    while (installed && !code)
        code = key_inkey();
    return code;
}

int key_get_shift_status() {
    const auto flag_if = [](int flag, int left, int right) {
        return keyd_pressed[left] || keyd_pressed[right] ? flag : 0;
    };
    return flag_if(KEY_SHIFTED, KEY_LSHIFT, KEY_RSHIFT) | flag_if(KEY_ALTED, KEY_LALT, KEY_RALT) |
           flag_if(KEY_CTRLED, KEY_LCTRL, KEY_RCTRL);
}

// Of the flags only Shift matters; the mask removes them all for the table index.
uint8_t key_to_ascii(int code) {
    const key_props& key = key_properties[code & KEY_CODE_MASK];
    return code & KEY_SHIFTED ? key.shifted : key.ascii;
}

// For a held key, the time since the press or the last call. For a key that is up, the sum of its
// finished holds, which stays stored while the key is down again.
fix key_down_time(int code) {
    key_state* key = current_state(code);
    if (!key)
        return 0;
    if (!is_down(code))
        return std::exchange(key->time_held_down, 0);
    const fix now = timer_get_fixed_seconds();
    return now - std::exchange(key->time_went_down, now);
}

int key_down_count(int code) {
    key_state* key = current_state(code);
    return key ? std::exchange(key->down_count, 0) : 0;
}

int key_up_count(int code) {
    key_state* key = current_state(code);
    return key ? std::exchange(key->up_count, 0) : 0;
}
