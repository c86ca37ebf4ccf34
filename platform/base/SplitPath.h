// The C run-time's path splitter and builder. Both '\' and '/' separate folders; the extension is
// the text from the last dot of the file name on, dot included. Each part is cut to its buffer
// size (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT; _MAX_PATH for _makepath) without cutting a
// UTF-8 character, so a long path never writes past the caller's arrays. A null buffer is skipped.
#pragma once

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
