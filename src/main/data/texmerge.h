// A small cache of wall textures combined with their overlays.
#pragma once

struct raster_bitmap;

constexpr int MAX_TEXMERGE_ENTRIES = 50;

extern int cache_hits;
extern int cache_misses;

void texmerge_init(int entries);
void texmerge_flush();
void texmerge_close();

// The 64 x 64 combination, valid until the next call. The overlay word is a side's tmap_num2: texture and rotation.
raster_bitmap& texmerge_get_cached_bitmap(int base_texture, int overlay_word);
