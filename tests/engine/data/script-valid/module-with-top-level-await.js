import fs from 'fs';
import * as path from 'path';
import { readFile as rf } from 'fs/promises';
export const here = import.meta.url;
const data = await rf(new URL(import.meta.url));
export { data };
export * from 'os';
export default class {}
const lazy = await import('util');
