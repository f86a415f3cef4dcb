// The data set generator: each function returns the bytes of one file.
#pragma once
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Level set VIDUVI.LEV: 150 records of 135 bytes.
Bytes forge_level_set();

// Music piece 1..4 (ZELO1.MSD .. ZELO4.MSD), Creative Music Files.
Bytes forge_music(int piece);

// Effect 1..3 (S1.VOC .. S3.VOC), Creative Voice Files.
Bytes forge_effect(int number);

// The voice driver file SCT.DAT.
Bytes forge_voice_driver();
