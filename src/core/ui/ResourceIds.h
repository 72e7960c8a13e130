#pragma once
// Numbers of the pictures built into the program (also read by the resource compiler,
// so plain defines only).
#define ELARK_RES_ICON 1        /* the program icon */
#define ELARK_RES_TOOLBAR 101   /* 25 toolbar images, 16x16, in one strip; mask #C0C0C0 */
#define ELARK_RES_LOGO 102      /* the splash logo */
#define ELARK_RES_TIP 103       /* the picture of the tip of the day */
#define ELARK_RES_TOOLBAR_DISABLED 105  /* the toolbar images as disabled buttons show them */
#define ELARK_RES_WIZARD 104    /* the picture on the left of the quick start wizard */
#define ELARK_TOOLBAR_IMAGES 25
/* A picture strip drawn again for larger display scales sits at its number plus these:
   the same images 24 and 32 pixels square. */
#define ELARK_RES_SIZE24 1000
#define ELARK_RES_SIZE32 2000
