// What lies behind menus: the framed box cut from the menu picture, or a full-screen picture.
#pragma once

// Draws the box with its shadow on the current canvas; the corners are inclusive.
void nm_draw_background(int x1, int y1, int x2, int y2);

// Repaints part of a box that fills the current canvas.
void nm_restore_background(int x, int y, int w, int h);

// Stretches a PCX picture over the current canvas; black when it cannot be read.
void nm_draw_background1(const char* filename);

// Forgets the menu picture; the next box reads it again.
void newmenu_close();
