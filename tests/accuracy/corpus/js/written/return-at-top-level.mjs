// A module: a return outside every function is not allowed.
import { readFileSync } from 'node:fs';
const text = readFileSync('/etc/hostname', 'utf8');
return text.trim();
