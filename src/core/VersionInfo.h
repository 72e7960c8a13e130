#pragma once
/* The program's version information; read by the resource compiler too, so plain defines only. */
#define ELARK_VERSION_MAJOR 3
#define ELARK_VERSION_MINOR 40
#define ELARK_VERSION_TEXT "3.40"
#define ELARK_PRODUCT_NAME "Echolark"
#define ELARK_FILE_DESCRIPTION "Sound player and organiser for mIRC"
#define ELARK_LEGAL_NOTICE "Copyright (C) 2026 the Echolark authors."
