/*
 * Decodes every packet of the best video stream on one thread and counts the pictures. It measures
 * process CPU time over the read and decode loop only, not over opening. It divides that time by
 * the video's length, taken from the picture count and the average frame rate.
 */
#include "bench/player/DecodeReference.h"

#include <stdexcept>

#include "bench/player/ProcessCpu.h"
#include "tests/fixtures/MediaOwners.h"

using namespace fixtures;

double DecodeCpuPerSecond(const std::string& AFile, std::string& AError)
{
    try {
        AVFormatContext* raw = nullptr;
        Check(avformat_open_input(&raw, AFile.c_str(), nullptr, nullptr), "open " + AFile);
        InputPtr input(raw);
        Check(avformat_find_stream_info(input.get(), nullptr), "stream info");
        const AVCodec* codec = nullptr;
        const int index =
            Check(av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0), "video");
        CodecContextPtr decoder(NotNull(avcodec_alloc_context3(codec), "decoder"));
        Check(avcodec_parameters_to_context(decoder.get(), input->streams[index]->codecpar),
              "decoder");
        decoder->thread_count = 1;
        Check(avcodec_open2(decoder.get(), codec, nullptr), "open decoder");
        PacketPtr packet(NotNull(av_packet_alloc(), "packet"));
        FramePtr frame(NotNull(av_frame_alloc(), "frame"));
        int pictures = 0;
        const auto receiveAll = [&] {
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                ++pictures;
                av_frame_unref(frame.get());
            }
        };
        // Started after the decoder is open, so opening isn't counted.
        const double start = ProcessCpuSeconds();
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            // Packets the decoder refuses are skipped instead of ending the run.
            if (packet->stream_index == index &&
                avcodec_send_packet(decoder.get(), packet.get()) >= 0)
                receiveAll();
            av_packet_unref(packet.get());
        }
        // The null packet releases the decoder's delayed pictures, which are still counted.
        avcodec_send_packet(decoder.get(), nullptr);
        receiveAll();
        const double spent = ProcessCpuSeconds() - start;
        const double rate = av_q2d(input->streams[index]->avg_frame_rate);
        if (pictures == 0 || rate <= 0)
            throw std::runtime_error("no pictures decoded");
        // 250 pictures at 25 fps make 10 s of video; 0.5 CPU seconds then gives 0.05.
        return spent / (pictures / rate);
    } catch (const std::exception& e) {
        AError = e.what();
        return -1;
    }
}
