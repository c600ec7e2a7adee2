// The players whom this machine ignores: they stay disconnected here, whatever they send.
#pragma once

bool checkignore(const char* name);

// Numbers are places in the kill list, counted from 1.
void addignore(const char* name);
void addignore_by_number(int place);
void eraseignore(const char* name);
void eraseignore_by_number(int place);
void clearignore();
void listignore();
