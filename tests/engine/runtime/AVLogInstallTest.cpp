// Loading avutil installs the log callback and the logger's level; FFmpeg's
// own objects are logged with their class name and address.
#include <gtest/gtest.h>

#include "engine/runtime/FFmpegApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "tests/engine/runtime/LogCollector.h"

TEST(AVLogInstall, LoadingAvutilInstallsTheCallbackAndReappliesTheLevel)
{
    TLogCollector collector;
    TFFmpegLoader loader;

    // A level set before avutil is loaded stays inside the logger.
    collector.logger.SetLogLevel(llDebug);
    EXPECT_EQ(CurrentAVLogLevel(), AV_LOG_INFO);

    // Without the logger installed FFmpeg keeps its own output.
    loader.SetInstallLogger(false);
    ASSERT_TRUE(loader.Load({avUtil, swResample, avCodec})) << loader.LastErrMsg();
    ffapi::av_log(nullptr, AV_LOG_ERROR, "to stderr\n");
    EXPECT_TRUE(collector.Lines().empty());
    EXPECT_EQ(CurrentAVLogLevel(), AV_LOG_INFO);

    loader.SetInstallLogger(true);
    ASSERT_TRUE(loader.Load(avUtil));
    EXPECT_EQ(CurrentAVLogLevel(), AV_LOG_DEBUG);
    EXPECT_EQ(ffapi::av_log_get_level(), AV_LOG_DEBUG);

    AVCodecContext* context = ffapi::avcodec_alloc_context3(nullptr);
    ASSERT_NE(context, nullptr);
    ffapi::av_log(context, AV_LOG_ERROR, "bad %s\n", "frame");
    const std::string name = context->av_class->item_name(context);
    char prefix[64];
    snprintf(prefix, sizeof prefix, "[%s @ %p]", name.c_str(), static_cast<void*>(context));
    ffapi::avcodec_free_context(&context);
    EXPECT_EQ(collector.Texts(), std::vector<std::string>{std::string(prefix) + "bad frame"});

    // A repeated load applies the logger's level again.
    ffapi::av_log_set_level(AV_LOG_QUIET);
    ASSERT_TRUE(loader.Load(avUtil));
    EXPECT_EQ(ffapi::av_log_get_level(), AV_LOG_DEBUG);
    collector.logger.SetLogLevel(llWarning);
    EXPECT_EQ(ffapi::av_log_get_level(), AV_LOG_WARNING);
    EXPECT_EQ(CurrentAVLogLevel(), AV_LOG_WARNING);
}
