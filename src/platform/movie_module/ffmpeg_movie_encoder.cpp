/*
 * Encodes drawn pictures and optional sound into an MPEG program stream. Settings are checked and
 * codecs opened first, then the file is opened and its header written. Each picture goes out after
 * the sound that belongs to its time, and finally the encoders are emptied and the trailer
 * written. Encoder owns the FFmpeg objects, so an early return releases them through its
 * destructor.
 */
#include "platform/movie_module/ffmpeg_movie_encoder.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/movie_module/ffmpeg_log.h"

namespace tsumugi {
namespace {

constexpr int kSoundRate = 44100;

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* converter = nullptr;
  bool opened_file = false;

  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&picture);
    av_frame_free(&samples);
    sws_freeContext(converter);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    // The file handle hangs on the context, so it is closed before the context is freed.
    if (format != nullptr) {
      if (opened_file) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends one frame, or null to flush, and writes out the packets that are ready; the encoder may
  // keep some back until later. Timestamps move from the codec's clock to the stream's, which the
  // muxer may set: picture 50 at 1/25 becomes 50 * 90000 / 25 = 180000 at 1/90000. Writing takes
  // over the packet's data, so `packet` can be used again at once.
  bool Drain(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
      const int received = avcodec_receive_packet(codec, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
  }
};

AVCodecContext* NewCodec(AVCodecID id) {
  const AVCodec* codec = avcodec_find_encoder(id);
  return codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
}

}  // namespace

bool WriteFfmpegMovie(const std::filesystem::path& path, const MovieSpec& spec,
                      std::string* error) {
  const auto fail = [error](const char* why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // YUV 4:2:0 keeps one colour sample for each 2 x 2 pixels, hence the even sides; 4094 is the
  // largest side that passes.
  if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 != 0 || spec.height % 2 != 0 ||
      spec.width > 4095 || spec.height > 4095) {
    return fail("the size must be even and below 4096");
  }
  if (spec.frame_count <= 0 || !spec.draw) return fail("no frames");
  QuietFfmpegLog();
  Encoder e;
  if (avformat_alloc_output_context2(&e.format, nullptr, "mpeg", path.c_str()) < 0) {
    return fail("the MPEG muxer is missing");
  }
  e.video = NewCodec(AV_CODEC_ID_MPEG1VIDEO);
  if (e.video == nullptr) return fail("the MPEG-1 encoder is missing");
  e.video->width = spec.width;
  e.video->height = spec.height;
  e.video->time_base = AVRational{1, spec.fps};
  e.video->framerate = AVRational{spec.fps, 1};
  e.video->pix_fmt = AV_PIX_FMT_YUV420P;
  e.video->bit_rate = 2'000'000;
  e.video->gop_size = 12;
  // Without B-frames, pictures are coded in the order they are shown, so none waits for a later
  // one.
  e.video->max_b_frames = 0;
  if (avcodec_open2(e.video, e.video->codec, nullptr) < 0) return fail("the frame rate is refused");
  e.video_stream = avformat_new_stream(e.format, nullptr);
  avcodec_parameters_from_context(e.video_stream->codecpar, e.video);
  e.video_stream->time_base = e.video->time_base;

  if (!spec.sound.empty()) {
    e.audio = NewCodec(AV_CODEC_ID_MP2);
    if (e.audio == nullptr) return fail("the MP2 encoder is missing");
    e.audio->sample_rate = kSoundRate;
    e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    e.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    e.audio->bit_rate = 192'000;
    e.audio->time_base = AVRational{1, kSoundRate};
    if (avcodec_open2(e.audio, e.audio->codec, nullptr) < 0) return fail("the sound is refused");
    e.audio_stream = avformat_new_stream(e.format, nullptr);
    avcodec_parameters_from_context(e.audio_stream->codecpar, e.audio);
    e.audio_stream->time_base = e.audio->time_base;
  }

  // Opening empties an existing file, so it waits until the settings and codecs have been
  // accepted.
  if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot write");
  e.opened_file = true;
  if (avformat_write_header(e.format, nullptr) < 0) return fail("cannot write the header");

  e.packet = av_packet_alloc();
  e.picture = av_frame_alloc();
  e.picture->format = AV_PIX_FMT_YUV420P;
  e.picture->width = spec.width;
  e.picture->height = spec.height;
  if (av_frame_get_buffer(e.picture, 0) < 0) return fail("out of memory");
  e.converter = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width, spec.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(spec.width) * spec.height * 3);

  // Known only once the codec is open; MPEG-1 Layer II takes 1152 samples per channel at a time.
  const int sound_frame = e.audio != nullptr ? e.audio->frame_size : 0;
  const std::size_t sound_frames = spec.sound.size() / 2;
  std::size_t sound_at = 0;
  if (e.audio != nullptr) {
    e.samples = av_frame_alloc();
    e.samples->format = AV_SAMPLE_FMT_S16;
    e.samples->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    e.samples->sample_rate = kSoundRate;
    e.samples->nb_samples = sound_frame;
    if (av_frame_get_buffer(e.samples, 0) < 0) return fail("out of memory");
  }
  // Sound up to the time of video frame `i`, in whole codec frames padded with silence.
  const auto write_sound_until = [&](std::size_t until) {
    // At 25 pictures a second the first call asks for 44100 / 25 = 1764: frames at 0 and 1152 are
    // written and `sound_at` stands at 2304, past the goal. With 3000 stereo frames in all, the
    // third codec frame holds 696 real ones and 456 of silence; `sound_at` then reaches 3456 and
    // the loop no longer runs.
    while (e.audio != nullptr && sound_at < std::min(until, sound_frames)) {
      // The encoder may still hold the buffer of the previous frame, so a writable one is secured
      // before it is overwritten.
      if (av_frame_make_writable(e.samples) < 0) return false;
      auto* out = reinterpret_cast<std::int16_t*>(e.samples->data[0]);
      const std::size_t n = std::min<std::size_t>(sound_frame, sound_frames - sound_at);
      std::fill_n(out, static_cast<std::size_t>(sound_frame) * 2, std::int16_t{0});
      std::copy_n(spec.sound.begin() + static_cast<std::ptrdiff_t>(sound_at * 2), n * 2, out);
      e.samples->pts = static_cast<std::int64_t>(sound_at);
      if (!e.Drain(e.audio, e.audio_stream, e.samples)) return false;
      sound_at += static_cast<std::size_t>(sound_frame);
    }
    return true;
  };

  for (int i = 0; i < spec.frame_count; ++i) {
    // The same buffer serves every picture: whatever `draw` leaves untouched still shows the
    // previous one.
    spec.draw(i, bgr.data(), spec.width * 3);
    if (av_frame_make_writable(e.picture) < 0) return fail("out of memory");
    const std::uint8_t* planes[1] = {bgr.data()};
    const int strides[1] = {spec.width * 3};
    sws_scale(e.converter, planes, strides, 0, spec.height, e.picture->data, e.picture->linesize);
    e.picture->pts = i;
    if (!write_sound_until(static_cast<std::size_t>(i + 1) * kSoundRate / spec.fps) ||
        !e.Drain(e.video, e.video_stream, e.picture)) {
      return fail("encoding failed");
    }
  }
  // Sound that lasts longer than the pictures is written in full before the encoders are flushed;
  // the trailer must come after their last packets.
  if (!write_sound_until(sound_frames) || !e.Drain(e.video, e.video_stream, nullptr) ||
      (e.audio != nullptr && !e.Drain(e.audio, e.audio_stream, nullptr))) {
    return fail("encoding failed");
  }
  if (av_write_trailer(e.format) < 0) return fail("cannot finish the file");
  return true;
}

}  // namespace tsumugi
