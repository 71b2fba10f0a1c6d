#include "audio/audio_metadata.hpp"

#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <type_traits>

#include "audio/bounded_tag_stream.hpp"
#include "audio/mpeg_frame_walk.hpp"
#include "shell/services/regular_file.hpp"

namespace audio {
namespace {

using Text = std::optional<std::string>;

std::string utf8(const TagLib::String& s) { return s.to8Bit(true); }

// The first title and artist items of the chosen tag. Each kind of tag
// stores them under its own keys.
struct TitleArtist {
  Text title;
  Text artist;
};

Text first_id3v2_text(const TagLib::ID3v2::Tag& tag, const char* frame_id) {
  const auto& frames = tag.frameListMap();
  const auto it = frames.find(frame_id);
  if (it == frames.end() || it->second.isEmpty()) return std::nullopt;
  const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(it->second.front());
  if (!text || text->fieldList().isEmpty()) return std::nullopt;
  return utf8(text->fieldList().front());
}

TitleArtist from(const TagLib::ID3v2::Tag& tag) {
  return {first_id3v2_text(tag, "TIT2"), first_id3v2_text(tag, "TPE1")};
}

// An ID3v1 tag always has every field; a blank one holds no item.
Text id3v1_field(const TagLib::String& s) { return s.isEmpty() ? Text{} : Text{utf8(s)}; }
TitleArtist from(const TagLib::ID3v1::Tag& tag) { return {id3v1_field(tag.title()), id3v1_field(tag.artist())}; }

Text first_ape_text(const TagLib::APE::Tag& tag, const char* key) {
  const auto& items = tag.itemListMap();
  const auto it = items.find(key);
  if (it == items.end() || it->second.type() != TagLib::APE::Item::Text || it->second.values().isEmpty()) {
    return std::nullopt;
  }
  return utf8(it->second.values().front());
}
TitleArtist from(const TagLib::APE::Tag& tag) { return {first_ape_text(tag, "TITLE"), first_ape_text(tag, "ARTIST")}; }

Text first_xiph_text(const TagLib::Ogg::XiphComment& tag, const char* key) {
  const auto& fields = tag.fieldListMap();
  const auto it = fields.find(key);
  if (it == fields.end() || it->second.isEmpty()) return std::nullopt;
  return utf8(it->second.front());
}
TitleArtist from(const TagLib::Ogg::XiphComment& tag) {
  return {first_xiph_text(tag, "TITLE"), first_xiph_text(tag, "ARTIST")};
}

Text first_info_text(const TagLib::RIFF::Info::Tag& tag, const char* key) {
  const auto fields = tag.fieldListMap();
  const auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return utf8(it->second);
}
TitleArtist from(const TagLib::RIFF::Info::Tag& tag) {
  return {first_info_text(tag, "INAM"), first_info_text(tag, "IART")};
}

Text first_mp4_text(const TagLib::MP4::Tag& tag, const char* key) {
  if (!tag.contains(key)) return std::nullopt;
  const auto texts = tag.item(key).toStringList();  // empty for an item that holds no text
  if (texts.isEmpty()) return std::nullopt;
  return utf8(texts.front());
}
TitleArtist from(const TagLib::MP4::Tag& tag) {
  return {first_mp4_text(tag, "\251nam"), first_mp4_text(tag, "\251ART")};
}

double duration_of(const TagLib::AudioProperties& properties) {
  return static_cast<double>(properties.lengthInMilliseconds()) / 1000.0;
}

// Real files take 6 to 40 reads (a few per tag and header, more for an MP4
// file's boxes); past the bound the file reads as ending there.
constexpr unsigned kMaxTagReads = 256;

// The format's reader on an open stream, reading the properties in TagLib's
// fast style (from the headers); MPEG and FLAC also take the ID3v2 frame
// factory, the default one here.
template <class File>
File open_as(TagLib::IOStream* stream) {
  constexpr auto fast = TagLib::AudioProperties::Fast;
  if constexpr (std::is_same_v<File, TagLib::MPEG::File> || std::is_same_v<File, TagLib::FLAC::File>) {
    return File(stream, TagLib::ID3v2::FrameFactory::instance(), true, fast);
  } else {
    return File(stream, true, fast);
  }
}

// Reads the file as one format; answers nullopt when it cannot be read.
// The primary tag kind wins when present, else the first tag in file order.
// Only a regular file is opened, and TagLib reads from that same descriptor:
// a FIFO or a device at the path would block the UI thread or never end.
template <class File, class Choose>
std::optional<AudioMetadata> read_as(const std::string& path, Choose choose) {
  auto opened = shell::open_regular_file(path);
  if (!opened) return std::nullopt;
  const int fd = opened->release();
  BoundedTagStream stream(fd, kMaxTagReads);  // closes fd once it holds it
  if (!stream.isOpen()) {
    ::close(fd);
    return std::nullopt;
  }
  File file = open_as<File>(&stream);
  if (!file.isValid() || !file.audioProperties()) return std::nullopt;
  AudioMetadata metadata;
  metadata.duration_secs = duration_of(*file.audioProperties());
  const TitleArtist chosen = choose(file);
  metadata.title = chosen.title;
  metadata.artist = chosen.artist;
  return metadata;
}

// TagLib estimates the length of an MPEG stream without a frame-count
// (Xing, Info or VBRI) header from its first frame, which for a
// variable-bitrate stream can be a fraction of the real one: such a file
// gets the length of its frames, walked.
std::optional<AudioMetadata> read_mpeg(const std::string& path) {
  long first_frame = -1;  // known only where the length is an estimate
  auto metadata = read_as<TagLib::MPEG::File>(path, [&first_frame](TagLib::MPEG::File& f) -> TitleArtist {
    if (!f.audioProperties()->xingHeader()) first_frame = f.firstFrameOffset();
    if (f.hasID3v2Tag()) return from(*f.ID3v2Tag());
    if (f.hasAPETag()) return from(*f.APETag());
    if (f.hasID3v1Tag()) return from(*f.ID3v1Tag());
    return {};
  });
  if (!metadata || first_frame < 0) return metadata;
  const auto opened = shell::open_regular_file(path);
  if (!opened) return metadata;
  if (const auto walked = walked_mpeg_duration(opened->get(), static_cast<uint64_t>(first_frame))) {
    metadata->duration_secs = *walked;
  }
  return metadata;
}

std::optional<AudioMetadata> read_by_extension(const std::string& path, const std::string& extension) {
  if (extension == ".mp3") return read_mpeg(path);
  if (extension == ".wav") {
    return read_as<TagLib::RIFF::WAV::File>(path, [](TagLib::RIFF::WAV::File& f) -> TitleArtist {
      if (f.hasID3v2Tag()) return from(*f.ID3v2Tag());
      if (f.hasInfoTag()) return from(*f.InfoTag());
      return {};
    });
  }
  if (extension == ".flac") {
    return read_as<TagLib::FLAC::File>(path, [](TagLib::FLAC::File& f) -> TitleArtist {
      if (f.hasXiphComment()) return from(*f.xiphComment());
      if (f.hasID3v2Tag()) return from(*f.ID3v2Tag());
      if (f.hasID3v1Tag()) return from(*f.ID3v1Tag());
      return {};
    });
  }
  if (extension == ".ogg") {
    return read_as<TagLib::Ogg::Vorbis::File>(path, [](TagLib::Ogg::Vorbis::File& f) -> TitleArtist {
      if (f.tag()) return from(*f.tag());
      return {};
    });
  }
  if (extension == ".m4a") {
    return read_as<TagLib::MP4::File>(path, [](TagLib::MP4::File& f) -> TitleArtist {
      if (f.hasMP4Tag()) return from(*f.tag());
      return {};
    });
  }
  return std::nullopt;
}

}  // namespace

AudioMetadata read_audio_metadata(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return read_by_extension(path, extension).value_or(AudioMetadata{});
}

nlohmann::json serialize_audio_metadata(const AudioMetadata& metadata) {
  auto text = [](const Text& t) { return t ? nlohmann::json(*t) : nlohmann::json(nullptr); };
  return {
      {"title", text(metadata.title)}, {"artist", text(metadata.artist)}, {"duration_secs", metadata.duration_secs}};
}

}  // namespace audio
