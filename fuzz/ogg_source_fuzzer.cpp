// The Ogg Vorbis source fed the input as a file.
#include "fuzz/source_feeder.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzz::FeedSource(".ogg", data, size);
    return 0;
}
