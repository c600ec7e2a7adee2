/*
 * Keeps the messages in a ring of text slots and draws the newest of them. hud_message() applies
 * the filters, then HUD_init_message() formats the text straight into the free slot at hud_last
 * and accepts it by moving hud_last on. Two counts look back from there: HUD_nmessages for the
 * messages on screen, which age away, and hudlog_num for those that can be recalled.
 * HUD_render_message_frame() does the ageing, so it has to run once a frame even when the text is
 * drawn by HUD_render_background_message().
 */
#include "main/cockpit/hud_message.h"

#include "core/error.h"
#include "main/cockpit/hud_log.h"
#include "main/cockpit/readout.h"
#include "main/data/text.h"
#include "main/demo/demo_record.h"
#include "main/game/death.h"
#include "main/game/game_clock.h"
#include "main/game/game_mode.h"
#include "main/game/player.h"
#include "main/game/screen.h"
#include "main/render/game_fonts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

bool MSG_Noredundancy = false;
bool MSG_Playermessages = false;
bool hud_display_all = false;
int HUD_nmessages = 0;

namespace {

constexpr int RING_SLOTS = 80;
constexpr int SLOT_SIZE = 155;
constexpr int HUD_max_num_disp = 4;
constexpr fix NEW_MESSAGE_TIME = 3_fx;
constexpr fix NEXT_MESSAGE_TIME = 2_fx;

constexpr int REDUNDANT_CLASSES = HUD_CLASS_PICKUP_FULL | HUD_CLASS_PICKUP_OWNED;
constexpr int PICKUP_CLASSES = REDUNDANT_CLASSES | HUD_CLASS_PICKUP;

constexpr Rgb MESSAGE_COLOR{0, 56, 0};
constexpr int MARGIN = 3;
constexpr int BACKGROUND_MESSAGE_ROOM = 18;
constexpr int BACKGROUND_MESSAGE_RISE = 9;

// The messages on screen and those that can be recalled both end with the newest, in the slot before hud_last.
char HUD_messages[RING_SLOTS][SLOT_SIZE];
// The slot that the next message is written to. With 0 here, the newest message is in slot 79.
int hud_last = 0;
int hudlog_num = 0;
fix HUD_message_timer = 0;

// 1 is the newest.
const char* recent_message(int age) { return HUD_messages[(hud_last + RING_SLOTS - age) % RING_SLOTS]; }

int messages_to_draw() { return hud_display_all ? hudlog_num : HUD_nmessages; }

bool is_filtered(int message_class) {
    // A message is dropped only if all its classes are among the filtered ones: a full pick-up
    // that is also HUD_CLASS_MULTI still gets through.
    const auto only = [&](int classes) { return (message_class & ~classes) == 0; };
    return (MSG_Noredundancy && only(REDUNDANT_CLASSES)) ||
           (MSG_Playermessages && is_multiplayer() && only(PICKUP_CLASSES));
}

void age_messages() {
    if (HUD_nmessages == 0)
        return;
    HUD_message_timer -= FrameTime;
    // Messages leave the screen one at a time, oldest first. If four are showing and nothing new
    // comes, they go after about 3, 5, 7 and 9 seconds.
    if (HUD_message_timer < 0) {
        --HUD_nmessages;
        HUD_message_timer = NEXT_MESSAGE_TIME;
    }
}

int window_top() { return VR_render_sub_buffer[0].bitmap.y; }

bool shows_on_background() { return Cockpit_mode == COCKPIT_STATUS_BAR && window_top() > BACKGROUND_MESSAGE_ROOM; }

void use_message_style() {
    use_small_font();
    set_text_color(MESSAGE_COLOR);
}

void draw_game_over() {
    constexpr int BOX_DARKENING = 14;
    gr_set_curfont(Gamefonts[GFONT_BIG]);
    const string_size text = gr_get_string_size(txt(TXT_GAME_OVER));
    const int width = text.width + 20;
    const int height = text.height + 8;
    const int x = (canvas_width() - width) / 2;
    const int y = (canvas_height() - height) / 2;
    // The box is darkened before the text is printed, or the text would be darkened with it.
    darken_rect({x, y, x + width, y + height}, BOX_DARKENING);
    set_text_color(MESSAGE_COLOR);
    gr_string(TEXT_CENTERED, height / 8 + (canvas_height() - font_height()) / 2, txt(TXT_GAME_OVER));
}

} // namespace

void hud_message(int message_class, const char* format, ...) {
    if (is_filtered(message_class))
        return;
    va_list args;
    va_start(args, format);
    HUD_init_message(format, args);
    va_end(args);
}

void HUD_init_message(const char* format, va_list args) {
    char* message = HUD_messages[hud_last];
    // A slot is longer than the permitted length, so a text cut off here at 154 characters is
    // still caught by the length check below.
    std::vsnprintf(message, SLOT_SIZE, format, args);
    // The text is compared only while a message is on screen. Once all have aged away, the same
    // text counts as new.
    const bool repeated = HUD_nmessages > 0 && std::strcmp(message, recent_message(1)) == 0;

    // Room is made even for a repeat. One slot always stays free for the message being written.
    hudlog_num = std::min(hudlog_num, RING_SLOTS - 2);
    // With four on screen, a new message pushes out the oldest and four remain, while a repeat
    // leaves three and gives them another 3 seconds.
    HUD_nmessages = std::min(HUD_nmessages, HUD_max_num_disp - 1);
    HUD_message_timer = NEW_MESSAGE_TIME;
    if (repeated)
        return;

    if (std::strlen(message) > HUD_MESSAGE_MAX_LENGTH)
        Error("Your message to HUD is too long.  Limit is %i characters.\n", HUD_MESSAGE_MAX_LENGTH + 1);
    // The slot is taken before the message is logged, because logging may add messages of its own,
    // which would otherwise overwrite this text while it is still in use.
    hud_last = (hud_last + 1) % RING_SLOTS;
    ++HUD_nmessages;
    ++hudlog_num;
    newdemo_record_hud_message(message);
    hud_log_message(message);
}

const char* hud_shown_message(int position) {
    return position < HUD_nmessages ? recent_message(HUD_nmessages - position) : "";
}

void HUD_render_message_frame() {
    // Ageing comes before the early return, so that messages also run out while they are shown on
    // the background.
    age_messages();
    if (messages_to_draw() == 0 || shows_on_background())
        return;

    use_message_style();
    const int lines_that_fit = (canvas_height() - MARGIN) / (font_height() + 1);
    int y = MARGIN;
    // Starts at the oldest message that fits and ends with the newest, so a long recall loses its
    // oldest lines. A canvas 200 high with a font 5 high has room for 32.
    for (int age = std::min(messages_to_draw(), lines_that_fit); age > 0; --age) {
        gr_string(TEXT_CENTERED, y, recent_message(age));
        y += gr_get_string_size(recent_message(age)).height + 1;
    }
}

void HUD_render_background_message() {
    if (messages_to_draw() == 0 || !shows_on_background())
        return;
    use_message_style();
    gr_string(TEXT_CENTERED, window_top() - BACKGROUND_MESSAGE_RISE, recent_message(1));
}

void HUD_clear_messages() {
    // hudlog_num is left alone, so cleared messages can still be recalled.
    HUD_nmessages = 0;
    HUD_message_timer = 0;
}

void zoph_hud_recall_msgs() { hud_display_all = !hud_display_all; }

void player_dead_message() {
    if (!Player_exploded)
        return;
    if (local_player().lives < 2)
        draw_game_over();
    // Set after draw_game_over(), which leaves the big font current.
    use_message_style();
    gr_string(TEXT_CENTERED, canvas_height() - font_height() - MARGIN, txt(TXT_PRESS_ANY_BUTTON));
}
