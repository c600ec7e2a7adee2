// Powerups as they lie in the mine.
#include "main/weapons/powerup.h"

#include "main/game/game_clock.h"
#include "main/render/draw_object.h"
#include "main/weapons/explosion.h"
#include "main/weapons/vclip.h"
#include "main/world/object.h"
#include "sound/effects.h"

namespace {

constexpr fix EXPIRY_FLASH_SIZE = 3.5_fx;

// A level may hold any frame number.
unsigned current_frame(const vclip_info& playing) {
    // Reading such a number as frame 0 keeps the index into frames valid. The caller must have
    // checked vclip_num first.
    return playing.framenum < Vclip[playing.vclip_num].frame_count ? playing.framenum : 0;
}

// frametime counts down to the next frame. Once below zero, the clip advances by as many frames as
// the elapsed time covers, so a slow game frame skips pictures instead of slowing the animation.
void animate(vclip_info& playing) {
    if (!vclip_has_frames(playing.vclip_num))
        return;
    const vclip& clip = Vclip[playing.vclip_num];
    if (clip.frame_interval <= 0)
        return;

    playing.frametime -= FrameTime;
    if (playing.frametime >= 0)
        return;
    // Brings frametime back to at least zero with the fewest frames. With an interval of 100, a
    // frametime of -220 makes 3 frames due and leaves 80, while exactly -200 makes 2 due and
    // leaves 0.
    const unsigned frames_due = -(playing.frametime + 1) / clip.frame_interval + 1u;
    playing.frametime += static_cast<fix>(frames_due) * clip.frame_interval;
    playing.framenum = static_cast<uint8_t>((current_frame(playing) + frames_due) % clip.frame_count);
}

void show_expiry(const object& powerup) {
    object_create_explosion(powerup.segnum, powerup.pos, EXPIRY_FLASH_SIZE, VCLIP_POWERUP_DISAPPEARANCE);
    if (const int sound = Vclip[VCLIP_POWERUP_DISAPPEARANCE].sound; sound >= 0)
        digi_link_sound_to_object(sound, object_number(powerup), false, FIX_ONE);
}

} // namespace

// Expiry is only shown here; removing the powerup is not done in this function.
void do_powerup_frame(object& powerup) {
    animate(powerup.clip);
    if (powerup.lifeleft <= 0)
        show_expiry(powerup);
}

std::optional<int> current_clip_bitmap(const vclip_info& playing) {
    if (!vclip_has_frames(playing.vclip_num))
        return std::nullopt;
    return Vclip[playing.vclip_num].frames[current_frame(playing)];
}

void draw_powerup(const object& powerup) {
    if (const auto bitmap = current_clip_bitmap(powerup.clip))
        draw_object_blob(powerup, *bitmap);
}
