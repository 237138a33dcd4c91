/*
 * A packet counts as encrypted when it carries encryption-info side data.
 */
#include "engine/common/EncryptedPackets.h"

#include "engine/runtime/FFmpegApi.h"

bool PacketEncrypted(const AVPacket& packet)
{
    return ffapi::av_packet_get_side_data(&packet, AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr;
}
