/*
 * Hands the command line to run and returns its status.
 */
#include "desktop/app_run.hpp"

int main(int argc, char** argv) { return tessel::run(argc, argv); }
