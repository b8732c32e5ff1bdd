/*
 * Entry point: passes the command line to RunMorvex and returns its exit status.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
  return morvex::RunMorvex(argc, argv);
}
