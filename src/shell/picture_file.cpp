/*
 * Defines the shared picture file handle, null until a file is opened.
 */
#include "shell/picture_file.h"

pc::File* pictureFile = nullptr;
