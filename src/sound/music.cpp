#include "sound/music.h"

#include "core/args.h"
#include "sound/music_player.h"

#include <SDL_thread.h>
#include <sys/msg.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

SequencerDevice* Music_device = nullptr;

namespace {

// Private, so that neither another copy of the game nor another user can put commands into it.
int create_queue() { return msgget(IPC_PRIVATE, IPC_CREAT | 0600); }

class MusicThread {
public:
    MusicThread() : queue_(create_queue()), player_(queue_, devices()) {
        if (queue_ >= 0)
            thread_ = SDL_CreateThread(run, &player_);
    }

    ~MusicThread() {
        player_.interrupt();
        msgctl(queue_, IPC_RMID, nullptr);
        // A fatal error in the thread runs the exit handlers there, and it cannot wait for itself.
        if (thread_ && SDL_GetThreadID(thread_) != SDL_ThreadID())
            SDL_WaitThread(thread_, nullptr);
    }

    MusicThread(const MusicThread&) = delete;
    MusicThread& operator=(const MusicThread&) = delete;

    // Never waits: the queue fills up for good once the thread has ended.
    void send(const MusicMessage& message) const { msgsnd(queue_, &message, sizeof message.body, IPC_NOWAIT); }

private:
    static int run(void* player) {
        static_cast<MusicPlayer*>(player)->play_hmi();
        return 0;
    }

    std::vector<SequencerDevice*> devices() {
        if (Music_device)
            return {Music_device};
        if (fallback_device_)
            return {&system_device_, fallback_device_.get()};
        return {&system_device_};
    }

    SystemSequencer system_device_;
    const std::unique_ptr<SequencerDevice> fallback_device_ = make_fallback_sequencer();
    const int queue_;
    MusicPlayer player_;
    SDL_Thread* thread_ = nullptr;
};

MusicThread* music_thread = nullptr;

bool music_wanted() { return !FindArg("-nomusic"); }

} // namespace

void send_ipc(std::string_view command, bool repeat) {
    std::printf("sendipc %.*s\n", static_cast<int>(command.size()), command.data());
    if (!music_thread) {
        music_thread = new MusicThread;
        std::atexit(kill_ipc);
    }
    if (command.size() >= MUSIC_COMMAND_SIZE)
        return;

    MusicMessage message;
    command.copy(message.body.text, command.size());
    message.body.repeat = repeat;
    music_thread->send(message);
}

void kill_ipc() { delete std::exchange(music_thread, nullptr); }

void digi_play_midi_song(const char* file, const char* /*melodic_bank*/, const char* /*drum_bank*/, bool repeat) {
    if (music_wanted())
        send_ipc(std::string("p") + (file ? file : ""), repeat);
}

void digi_set_midi_volume(int volume) {
    if (music_wanted())
        send_ipc(std::string("v") + std::to_string(volume));
}

void digi_stop_current_song() {}
void digi_pause_midi() {}
void digi_resume_midi() {}
