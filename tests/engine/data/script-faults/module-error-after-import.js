// The first error is on line 4.
import fs from "fs";
export const size = fs.statSync(".").size;
export const half = ;
