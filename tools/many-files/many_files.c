/* many_files: fills a folder with many names for one file, as a large sound collection
 * looks to a program that lists it, in a moment and without the disk space.
 *
 *   many_files FOLDER COUNT SOURCE PREFIX
 *
 * Makes FOLDER (its parent must exist) and in it COUNT names for copies of SOURCE,
 * PREFIX000000.EXT, PREFIX000001.EXT, ... (six digits, EXT the source's extension), so
 * that they sort in number order: one copy for every 50,000 names (a file system allows
 * some 65,000 links to a file), the other names hard links to it. A name already there is
 * left alone. Exit code 0 when
 * every name is there, 1 otherwise, with the reason on standard error.
 *
 * Made outside Wine on purpose: Wine looks up each new name in the whole folder to match
 * letter case, so creating a hundred thousand files through it takes many minutes. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: many_files FOLDER COUNT SOURCE PREFIX\n");
    return 2;
  }
  const char* folder = argv[1];
  const long count = strtol(argv[2], NULL, 10);
  const char* source = argv[3];
  const char* prefix = argv[4];
  const char* dot = strrchr(source, '.');
  const char* ext = dot && !strchr(dot, '/') ? dot : "";
  if (count < 0 || count > 9999999) {
    fprintf(stderr, "many_files: a count of 0 to 9999999, not %s\n", argv[2]);
    return 2;
  }
  if (mkdir(folder, 0777) != 0 && errno != EEXIST) {
    fprintf(stderr, "many_files: cannot make %s: %s\n", folder, strerror(errno));
    return 1;
  }
  static char content[1 << 20];
  FILE* in = fopen(source, "rb");
  if (!in) {
    fprintf(stderr, "many_files: cannot read %s: %s\n", source, strerror(errno));
    return 1;
  }
  const size_t size = fread(content, 1, sizeof content, in);
  const int tooLarge = !feof(in);
  fclose(in);
  if (tooLarge) {
    fprintf(stderr, "many_files: %s is larger than a megabyte\n", source);
    return 1;
  }
  char path[4096], copy[4096] = "";
  for (long i = 0; i < count; ++i) {
    if (snprintf(path, sizeof path, "%s/%s%06ld%s", folder, prefix, i, ext) >= (int)sizeof path) {
      fprintf(stderr, "many_files: the names are too long\n");
      return 1;
    }
    if (i % 50000 == 0) {
      FILE* out = fopen(path, "wb");
      if (!out || fwrite(content, 1, size, out) != size || fclose(out) != 0) {
        fprintf(stderr, "many_files: cannot write %s: %s\n", path, strerror(errno));
        return 1;
      }
      strcpy(copy, path);
    } else if (link(copy, path) != 0 && errno != EEXIST) {
      fprintf(stderr, "many_files: cannot make %s: %s\n", path, strerror(errno));
      return 1;
    }
  }
  return 0;
}
