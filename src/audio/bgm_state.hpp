#pragma once

#include "audio/bgm_command.hpp"
#include "audio/unbounded_channel.hpp"

namespace audio {

using BgmChannel = UnboundedChannel<BgmCommand>;
using BgmSender = BgmChannel::Sender;
using BgmReceiver = BgmChannel::Receiver;

// The audio state that the music commands receive: only the sending end of
// the player channel; volumes and mute live in the player thread alone.
struct BgmState {
  BgmSender tx;
};

}  // namespace audio
