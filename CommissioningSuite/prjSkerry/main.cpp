/*
 * Passes the command line to SkerryMain and returns its exit code.
 */
#include "SkerryProgram.h"

int main(int argc, char** argv) { return SkerryMain(argc, argv); }
